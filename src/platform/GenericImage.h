#pragma once

#include "platform/AbstractImage.h"
#include "platform/Error.h"
#include "platform/PixelTraits.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

namespace pcl
{

// An image of one sample type: planar channels, each stored row by row with
// the image's width as row length. Copies share the pixel data; a writer
// calls EnsureUnique first (the non-const accessors do) so that the other
// holders keep their pixels.
template <class P>
class GenericImage : public AbstractImage
{
public:
   using pixel_traits = P;
   using sample = typename P::sample;

   GenericImage() = default;

   GenericImage( int width, int height, pcl::ColorSpace colorSpace = ColorSpace::Gray )
   {
      AllocateData( width, height, colorSpace == ColorSpace::Gray ? 1 : 3, colorSpace );
   }

   bool IsComplexSample() const override { return P::isComplex; }
   bool IsFloatSample() const override { return P::isFloat; }
   int BitsPerSample() const override { return P::bitsPerSample; }

   // New private pixels of this geometry, not initialised.
   void AllocateData( int width, int height, int numberOfChannels, pcl::ColorSpace colorSpace )
   {
      if ( width < 0 || height < 0 || numberOfChannels < 0 )
         throw Error( "Invalid image geometry." );
      if ( numberOfChannels > 0 && numberOfChannels < (colorSpace == ColorSpace::Gray ? 1 : 3) )
         throw Error( "Too few channels for the color space." );
      auto data = std::make_shared<PixelStorage>();
      const size_t area = size_t( width ) * size_t( height );
      data->planes.reserve( numberOfChannels );
      for ( int c = 0; c < numberOfChannels; ++c )
         data->planes.emplace_back( new sample[area] );
      m_data = std::move( data );
      m_width = width;
      m_height = height;
      m_numberOfChannels = numberOfChannels;
      m_colorSpace = colorSpace;
   }

   size_t NumberOfPixels() const { return size_t( m_width ) * size_t( m_height ); }

   // Gives this image private pixel data, copying it when it is shared.
   void EnsureUnique()
   {
      if ( m_data && m_data.use_count() > 1 )
         m_data = m_data->Clone( NumberOfPixels() );
   }

   bool IsUnique() const { return !m_data || m_data.use_count() == 1; }
   bool SharesDataWith( const GenericImage& other ) const { return m_data && m_data == other.m_data; }

   const sample* PixelData( int channel ) const { return m_data->planes[channel].get(); }
   sample* PixelData( int channel )
   {
      EnsureUnique();
      return m_data->planes[channel].get();
   }

   const sample& operator()( int x, int y, int channel = 0 ) const
   {
      return PixelData( channel )[size_t( y ) * m_width + x];
   }
   sample& operator()( int x, int y, int channel = 0 )
   {
      return PixelData( channel )[size_t( y ) * m_width + x];
   }

   void Fill( sample value )
   {
      for ( int c = 0; c < m_numberOfChannels; ++c )
         std::fill_n( PixelData( c ), NumberOfPixels(), value );
   }

private:
   struct PixelStorage
   {
      std::vector<std::unique_ptr<sample[]>> planes;

      std::shared_ptr<PixelStorage> Clone( size_t area ) const
      {
         auto copy = std::make_shared<PixelStorage>();
         copy->planes.reserve( planes.size() );
         for ( const auto& plane : planes )
         {
            copy->planes.emplace_back( new sample[area] );
            std::copy_n( plane.get(), area, copy->planes.back().get() );
         }
         return copy;
      }
   };

   std::shared_ptr<PixelStorage> m_data;
};

using ComplexImage = GenericImage<ComplexPixelTraits>;
using DComplexImage = GenericImage<DComplexPixelTraits>;
using Image = GenericImage<FloatPixelTraits>;
using DImage = GenericImage<DoublePixelTraits>;
using UInt8Image = GenericImage<UInt8PixelTraits>;
using UInt16Image = GenericImage<UInt16PixelTraits>;
using UInt32Image = GenericImage<UInt32PixelTraits>;

} // namespace pcl
