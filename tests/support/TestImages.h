#pragma once

// Small images, brushes and dab positions shared by the painting and
// execution tests and the benchmarks, and bit-for-bit image comparisons.

#include "module/BrushRecords.h"
#include "painting/SampleConversion.h"
#include "platform/GenericImage.h"

#include <cstdint>
#include <cstring>

namespace test
{

inline BrushSettings Brush( int32_t size, float softness, float opacity, uint32_t color = 1 )
{
   return BrushSettings{ size, softness, opacity, color };
}

// A hard brush (softness 0): every kernel weight inside the disc is the opacity.
inline BrushSettings HardBrush( int32_t size, float opacity, uint32_t color )
{
   return Brush( size, 0.0f, opacity, color );
}

inline SequenceEntry At( int32_t x, int32_t y )
{
   SequenceEntry position;
   position.x = x;
   position.y = y;
   return position;
}

// An image of the given geometry with every sample set to value.
template <class P>
pcl::GenericImage<P> FilledImage( int width, int height, pcl::ColorSpace colorSpace, typename P::sample value,
                                  int alphaChannels = 0 )
{
   pcl::GenericImage<P> image;
   const int colorChannels = colorSpace == pcl::ColorSpace::Gray ? 1 : 3;
   image.AllocateData( width, height, colorChannels + alphaChannels, colorSpace );
   image.Fill( value );
   return image;
}

// An image whose samples are all the sample nearest to the real value.
template <class P>
pcl::GenericImage<P> ImageOfReal( int width, int height, pcl::ColorSpace colorSpace, double value,
                                  int alphaChannels = 0 )
{
   return FilledImage<P>( width, height, colorSpace, RealToSample<P>( value ), alphaChannels );
}

// A fixed image of uniform noise in [0, 1): a linear congruential sequence
// that starts at state, channel after channel, its top 24 bits over 2^24.
template <class P>
pcl::GenericImage<P> NoiseImage( int width, int height, pcl::ColorSpace colorSpace, int alphaChannels,
                                 uint32_t state )
{
   pcl::GenericImage<P> image = FilledImage<P>( width, height, colorSpace, RealToSample<P>( 0 ), alphaChannels );
   for ( int c = 0; c < image.NumberOfChannels(); ++c )
   {
      typename P::sample* samples = image.PixelData( c );
      for ( size_t i = 0, n = image.NumberOfPixels(); i < n; ++i )
      {
         state = state * 1664525u + 1013904223u;
         samples[i] = RealToSample<P>( double( state >> 8 ) / double( 1u << 24 ) );
      }
   }
   return image;
}

// A private copy of an image's pixels (a plain copy would share them).
template <class P>
pcl::GenericImage<P> DeepCopy( const pcl::GenericImage<P>& image )
{
   pcl::GenericImage<P> copy = image;
   copy.EnsureUnique();
   return copy;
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

} // namespace test
