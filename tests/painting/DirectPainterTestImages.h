#pragma once

// Images, brushes and installed kernels for the direct painter's tests.

#include "module/BrushRecords.h"
#include "painting/BrushKernelCache.h"
#include "painting/SampleConversion.h"
#include "platform/GenericImage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <stdexcept>

namespace directtest
{

inline BrushSettings Brush( int32_t size, float softness, float opacity, uint32_t color )
{
   BrushSettings brush;
   brush.size = size;
   brush.softness = softness;
   brush.opacity = opacity;
   brush.color = color;
   return brush;
}

inline SequenceEntry At( int32_t x, int32_t y )
{
   SequenceEntry position;
   position.x = x;
   position.y = y;
   return position;
}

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
   const BrushSettings brush = Brush( ( n - 1 ) / 2, softness, 1.0f, color );
   s_brushKernelSettings = brush;
   return brush;
}

// A one-coefficient-per-pixel kernel of radius 1 whose only non-zero weight
// is the centre w.
inline BrushSettings InstallCentreWeight( float w, float softness, uint32_t color )
{
   return InstallKernel( { 0, 0, 0, 0, w, 0, 0, 0, 0 }, softness, color );
}

// An image of the given geometry with every sample the one nearest to value.
template <class P>
pcl::GenericImage<P> ImageOfReal( int width, int height, pcl::ColorSpace colorSpace, double value,
                                  int alphaChannels = 0 )
{
   pcl::GenericImage<P> image;
   image.AllocateData( width, height, ( colorSpace == pcl::ColorSpace::Gray ? 1 : 3 ) + alphaChannels, colorSpace );
   image.Fill( RealToSample<P>( value ) );
   return image;
}

// The same bits.
template <class Sample>
bool SameBits( const Sample& a, const Sample& b )
{
   return std::memcmp( &a, &b, sizeof( Sample ) ) == 0;
}

// The same geometry and the same bits in every sample of every channel.
template <class P>
bool SamePixels( const pcl::GenericImage<P>& a, const pcl::GenericImage<P>& b )
{
   if ( a.Width() != b.Width() || a.Height() != b.Height() || a.NumberOfChannels() != b.NumberOfChannels() )
      return false;
   for ( int c = 0; c < a.NumberOfChannels(); ++c )
      if ( std::memcmp( a.PixelData( c ), b.PixelData( c ), a.NumberOfPixels() * sizeof( typename P::sample ) ) != 0 )
         return false;
   return true;
}

// A private copy of an image's pixels (a plain copy would share them).
template <class P>
pcl::GenericImage<P> DeepCopy( const pcl::GenericImage<P>& image )
{
   pcl::GenericImage<P> copy = image;
   copy.EnsureUnique();
   return copy;
}

// Reads one sample of a const view, so that reading never detaches.
template <class P>
double RealAt( const pcl::GenericImage<P>& image, int x, int y, int channel = 0 )
{
   return SampleToReal<P>( image( x, y, channel ) );
}

} // namespace directtest
