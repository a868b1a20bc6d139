#include "module/BrushRecords.h"
#include "painting/FloatEquality.h"
#include "platform/KernelFilter.h"

#include <algorithm>

// The brush kernel: 1 at the centre, falling off radially to 0.01 at the
// radius along a curve whose steepness grows as the softness falls, hardened
// to 0 or 1 at softness 0 and scaled by the opacity. Single precision.
pcl::KernelFilter BrushSettings::CreateKernel() const
{
   if ( size == 0 )
   {
      pcl::KernelFilter::coefficient_matrix coefficients( 0.0f, 3, 3 );
      coefficients( 1, 1 ) = opacity;
      return pcl::KernelFilter( std::move( coefficients ) );
   }

   const int n = 2 * std::max( size, 1 ) + 1;
   const float a = float( double( softness ) * 0.88 );
   const float shape = ( 1.0f - a ) * 15.0f + 1.0f;
   pcl::KernelFilter::coefficient_matrix coefficients =
      pcl::VariableShapeFilter( n, shape, 0.01f, 1.0f, 0.0f ).Coefficients();

   if ( EqualOrNaN( softness, 0.0f ) )
      for ( float* c = coefficients.Begin(), *end = coefficients.End(); c != end; ++c )
         *c = double( *c ) > 0.1 ? 1.0f : 0.0f;

   if ( !EqualOrNaN( opacity, 1.0f ) )
      coefficients *= opacity;

   return pcl::KernelFilter( std::move( coefficients ) );
}
