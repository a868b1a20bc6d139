#pragma once

// Installed kernels and sample reads for the direct painter's tests; the
// images, brushes and comparisons they share with other tests are in
// support/TestImages.h.

#include "painting/BrushKernelCache.h"
#include "support/TestImages.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <stdexcept>

namespace directtest
{

// Makes the given (2R + 1)² coefficients, row by row, the cached kernel of a
// brush of radius R with this softness and colour (opacity 1), so that a dab
// of the returned brush paints with exactly these weights.
inline BrushSettings InstallKernel( std::initializer_list<float> coefficients, float softness, uint32_t color )
{
   const int n = int( std::lround( std::sqrt( double( coefficients.size() ) ) ) );
   if ( n * n != int( coefficients.size() ) || n % 2 == 0 )
      throw std::invalid_argument( "InstallKernel: not an odd square number of coefficients" );
   pcl::KernelFilter::coefficient_matrix matrix( 0.0f, n, n );
   std::copy( coefficients.begin(), coefficients.end(), matrix.Begin() );
   pcl::KernelFilter kernel( std::move( matrix ) );
   SetBrushKernel( kernel );
   const BrushSettings brush = test::Brush( ( n - 1 ) / 2, softness, 1.0f, color );
   s_brushKernelSettings = brush;
   return brush;
}

// A one-coefficient-per-pixel kernel of radius 1 whose only non-zero weight
// is the centre w.
inline BrushSettings InstallCentreWeight( float w, float softness, uint32_t color )
{
   return InstallKernel( { 0, 0, 0, 0, w, 0, 0, 0, 0 }, softness, color );
}

// Reads one sample of a const view, so that reading never detaches.
template <class P>
double RealAt( const pcl::GenericImage<P>& image, int x, int y, int channel = 0 )
{
   return SampleToReal<P>( image( x, y, channel ) );
}

} // namespace directtest
