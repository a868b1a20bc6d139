#include "module/BrushRecords.h"
#include "painting/BrushKernelShape.h"
#include "platform/KernelFilter.h"

#include "platform/Error.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <new>
#include <string>

namespace
{

// No process here can address more than 2^47 bytes (the user half of a 48-bit
// address space).
constexpr uint64_t addressableBytes = uint64_t( 1 ) << 47;

[[noreturn]] void RefuseKernel( int32_t radius, int64_t side )
{
   const std::string sideText = std::to_string( side );
   throw pcl::Error( "Cannot build a brush kernel of radius " + std::to_string( radius ) + ": its " + sideText
                     + " x " + sideText + " coefficients do not fit in memory." );
}

// The kernel's side, 2 · max(size, 1) + 1, in 64 bits; refused when the
// side is beyond a matrix's int dimensions or its area beyond any address
// space.
int KernelSide( int32_t size )
{
   const int64_t side = 2 * int64_t( std::max( size, 1 ) ) + 1;
   if ( side > std::numeric_limits<int>::max()
        || uint64_t( side ) * uint64_t( side ) > addressableBytes / sizeof( float ) )
      RefuseKernel( size, side );
   return int( side );
}

// The kernel's coefficients before hardening and scaling: up to radius 255
// the platform's filter's, beyond it the shape's own, which stays sound
// where the filter's single-precision formula overflows.
pcl::KernelFilter::coefficient_matrix ShapedCoefficients( const BrushKernelShape& shape, int n )
{
   if ( shape.IsSinglePrecisionOnly() )
      return pcl::VariableShapeFilter( n, shape.ShapeExponent(), BrushKernelShape::edgeValue, 1.0f, 0.0f )
         .Coefficients();
   pcl::KernelFilter::coefficient_matrix coefficients( 0.0f, n, n );
   const int h = n / 2;
   float* c = coefficients.Begin();
   for ( int dy = -h; dy <= h; ++dy )
      for ( int dx = -h; dx <= h; ++dx )
         *c++ = shape.Shaped( dy, dx );
   return coefficients;
}

} // namespace

// The brush kernel: 1 at the centre, falling off radially to 0.01 at the
// radius along a curve whose steepness grows as the softness falls, hardened
// to 0 or 1 at softness 0 and scaled by the opacity (BrushKernelShape).
pcl::KernelFilter BrushSettings::CreateKernel() const
{
   if ( size == 0 )
   {
      pcl::KernelFilter::coefficient_matrix coefficients( 0.0f, 3, 3 );
      coefficients( 1, 1 ) = opacity;
      return pcl::KernelFilter( std::move( coefficients ) );
   }

   const int n = KernelSide( size );
   const BrushKernelShape shape( *this );
   pcl::KernelFilter::coefficient_matrix coefficients;
   try
   {
      coefficients = ShapedCoefficients( shape, n );
   }
   catch ( const std::bad_alloc& )
   {
      RefuseKernel( size, n );
   }

   for ( float* c = coefficients.Begin(), *end = coefficients.End(); c != end; ++c )
      *c = shape.Finish( *c );

   return pcl::KernelFilter( std::move( coefficients ) );
}
