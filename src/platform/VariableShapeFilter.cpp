#include "platform/KernelFilter.h"

#include <cmath>

namespace pcl
{

// All in single precision: σ = h (−k ln ε)^(−1/k), so that the coefficient at
// distance h from the centre along the unstretched axis is ε.
VariableShapeFilter::VariableShapeFilter( int size, float shape, float epsilon, float ratio, float theta,
                                          std::string name )
{
   if ( size < 3 || ( size & 1 ) == 0 )
      throw Error( "VariableShapeFilter: the size must be an odd number of at least 3." );
   const int h = ( size - 1 ) / 2;
   const float k = shape;
   const float sigma = float( h ) * std::pow( -k * std::log( epsilon ), -1.0f / k );
   const float denominator = k * std::pow( sigma, k );
   const float sa = std::sin( theta );
   const float ca = std::cos( theta );

   coefficient_matrix coefficients( 0.0f, size, size );
   float* c = coefficients.Begin();
   for ( int i = -h; i <= h; ++i )
      for ( int j = -h; j <= h; ++j )
      {
         const float u = float( j ) * ca + float( i ) * sa;
         const float v = ( float( i ) * ca - float( j ) * sa ) / ratio;
         const float r = std::sqrt( u * u + v * v );
         *c++ = std::exp( -std::pow( r, k ) / denominator );
      }
   m_coefficients = std::move( coefficients );
   m_name = std::move( name );
}

} // namespace pcl
