#pragma once

#include "platform/ImageVariant.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// Small images for the host tests, and their samples as bytes for bit-for-bit
// comparisons.

// Every sample of every channel, channel after channel, as raw bytes.
inline std::vector<uint8_t> SampleBytes( const pcl::AbstractImage& image )
{
   std::vector<uint8_t> bytes;
   pcl::DispatchImage( image, [&]<class P>( const pcl::GenericImage<P>& typed ) {
      const std::size_t planeBytes = typed.NumberOfPixels() * sizeof( typename P::sample );
      for ( int c = 0; c < typed.NumberOfChannels(); ++c )
      {
         const auto* plane = reinterpret_cast<const uint8_t*>( typed.PixelData( c ) );
         bytes.insert( bytes.end(), plane, plane + planeBytes );
      }
   } );
   return bytes;
}

// An owned image of sample type P, every sample of every channel set to value.
template <class P>
pcl::ImageVariant FilledImage( int width, int height, int channels, pcl::ColorSpace colorSpace,
                               typename P::sample value )
{
   pcl::GenericImage<P> image;
   image.AllocateData( width, height, channels, colorSpace );
   image.Fill( value );
   return pcl::ImageVariant::Owning( std::move( image ) );
}

// An owned image of sample type P whose samples differ from pixel to pixel
// and channel to channel: a ramp through the nominal range.
template <class P>
pcl::ImageVariant RampImage( int width, int height, int channels, pcl::ColorSpace colorSpace )
{
   pcl::GenericImage<P> image;
   image.AllocateData( width, height, channels, colorSpace );
   const std::size_t count = image.NumberOfPixels() * std::size_t( channels );
   std::size_t k = 0;
   for ( int c = 0; c < channels; ++c )
      for ( std::size_t i = 0; i < image.NumberOfPixels(); ++i, ++k )
      {
         const double t = double( k * 7919 % count ) / double( count );
         if constexpr ( P::isFloat )
            image.PixelData( c )[i] = typename P::sample( t );
         else
            image.PixelData( c )[i] = typename P::sample( t * double( P::maxSampleValue ) );
      }
   return pcl::ImageVariant::Owning( std::move( image ) );
}

// The JSON of a stored Corvane instance with these rows.
struct StoredDab
{
   uint32_t index;
   int x, y;
};

struct StoredBrush
{
   int size;
   std::string softness, opacity;
   int color;
};

inline std::string StoredPainting( const std::vector<StoredDab>& dabs, const std::vector<StoredBrush>& brushes )
{
   std::string text = R"({ "process": "Corvane", "version": 256, "parameters": { "sequence": [)";
   for ( std::size_t i = 0; i < dabs.size(); ++i )
      text += ( i > 0 ? ", " : " " ) + std::string( R"({ "index": )" ) + std::to_string( dabs[i].index )
              + R"(, "x": )" + std::to_string( dabs[i].x ) + R"(, "y": )" + std::to_string( dabs[i].y ) + " }";
   text += R"( ], "brush": [)";
   for ( std::size_t i = 0; i < brushes.size(); ++i )
      text += ( i > 0 ? ", " : " " ) + std::string( R"({ "size": )" ) + std::to_string( brushes[i].size )
              + R"(, "softness": )" + brushes[i].softness + R"(, "opacity": )" + brushes[i].opacity
              + R"(, "color": )" + std::to_string( brushes[i].color ) + " }";
   return text + " ] } }";
}
