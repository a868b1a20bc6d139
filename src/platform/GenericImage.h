#pragma once

#include "platform/AbstractImage.h"
#include "platform/Error.h"
#include "platform/Geometry.h"
#include "platform/PixelTraits.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <vector>

namespace pcl
{

// Operations that combine one image into another; Mov is a plain copy.
enum class ImageOp
{
   Mov
};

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
   int BytesPerSample() const override { return int( sizeof( sample ) ); }

   // New private pixels of this geometry, not initialised.
   void AllocateData( int width, int height, int numberOfChannels, pcl::ColorSpace colorSpace )
   {
      CheckGeometry( width, height, numberOfChannels, colorSpace );
      auto data = std::make_shared<PixelStorage>();
      data->Allocate( size_t( width ) * size_t( height ), numberOfChannels );
      SetData( std::move( data ), width, height, numberOfChannels, colorSpace );
   }

   // Makes this image the samples at memory, channel after channel, each of
   // width × height samples, which memory's owner keeps (a mapping of shared
   // memory, say) until the last image sharing them goes. Writers copy them
   // first as they copy any shared pixels.
   void AdoptData( int width, int height, int numberOfChannels, pcl::ColorSpace colorSpace,
                   std::shared_ptr<sample> memory )
   {
      CheckGeometry( width, height, numberOfChannels, colorSpace );
      auto data = std::make_shared<PixelStorage>();
      const size_t area = size_t( width ) * size_t( height );
      for ( int c = 0; c < numberOfChannels; ++c )
         data->planes.push_back( memory.get() + c * area );
      data->adopted = std::move( memory );
      SetData( std::move( data ), width, height, numberOfChannels, colorSpace );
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

   const sample* PixelData( int channel ) const { return m_data->planes[channel]; }
   sample* PixelData( int channel )
   {
      EnsureUnique();
      return m_data->planes[channel];
   }

   const sample& operator()( int x, int y, int channel = 0 ) const
   {
      return PixelData( channel )[size_t( y ) * m_width + x];
   }
   sample& operator()( int x, int y, int channel = 0 )
   {
      return PixelData( channel )[size_t( y ) * m_width + x];
   }

   // Makes this image a private copy of a rectangle of another image (every
   // channel, its colour space). The rectangle must lie inside the source.
   void Assign( const GenericImage& source, const Rect& rect )
   {
      source.CheckInside( rect );
      GenericImage copy;
      copy.AllocateData( rect.Width(), rect.Height(), source.NumberOfChannels(), source.ColorSpace() );
      for ( int c = 0; c < source.NumberOfChannels(); ++c )
         CopyRows( source.PixelData( c ), source.Width(), rect, copy.m_data->planes[c], copy.Width(), {} );
      *this = std::move( copy );
   }

   // Writes the part rect of source (the whole of it when rect is empty) into
   // this image with its top-left corner at position; channel is the first
   // channel written (every channel of source when -1). The part must land
   // inside this image.
   void Apply( const GenericImage& source, ImageOp op, const Point& position, int channel = -1, Rect rect = {} )
   {
      (void)op;  // Mov: a plain copy
      if ( rect.IsEmpty() )
         rect = { 0, 0, source.Width(), source.Height() };
      source.CheckInside( rect );
      CheckInside( { position.x, position.y, position.x + rect.Width(), position.y + rect.Height() } );
      const int first = channel < 0 ? 0 : channel;
      const int count = channel < 0 ? source.NumberOfChannels() : 1;
      if ( first + count > m_numberOfChannels )
         throw Error( "Apply: no such channel." );
      for ( int c = 0; c < count; ++c )
         CopyRows( source.PixelData( c ), source.Width(), rect, PixelData( first + c ), m_width, position );
   }

   // Swaps the samples of the part rect of tile (the whole of it when rect
   // is empty) with those of the area of this image whose top-left corner is
   // at position, in every channel.
   void Exchange( GenericImage& tile, const Point& position, Rect rect = {} )
   {
      if ( rect.IsEmpty() )
         rect = { 0, 0, tile.Width(), tile.Height() };
      tile.CheckInside( rect );
      CheckInside( { position.x, position.y, position.x + rect.Width(), position.y + rect.Height() } );
      if ( tile.NumberOfChannels() != m_numberOfChannels )
         throw Error( "Exchange: the images have different channels." );
      for ( int c = 0; c < m_numberOfChannels; ++c )
      {
         sample* here = PixelData( c );
         sample* there = tile.PixelData( c );
         for ( int y = 0; y < rect.Height(); ++y )
         {
            sample* row = there + size_t( rect.y0 + y ) * tile.Width() + rect.x0;
            std::swap_ranges( row, row + rect.Width(), here + size_t( position.y + y ) * m_width + position.x );
         }
      }
   }

   void Fill( sample value )
   {
      for ( int c = 0; c < m_numberOfChannels; ++c )
         std::fill_n( PixelData( c ), NumberOfPixels(), value );
   }

private:
   struct PixelStorage;

   static void CheckGeometry( int width, int height, int numberOfChannels, pcl::ColorSpace colorSpace )
   {
      if ( width < 0 || height < 0 || numberOfChannels < 0 )
         throw Error( "Invalid image geometry." );
      if ( numberOfChannels > 0 && numberOfChannels < (colorSpace == ColorSpace::Gray ? 1 : 3) )
         throw Error( "Too few channels for the color space." );
   }

   void SetData( std::shared_ptr<PixelStorage> data, int width, int height, int numberOfChannels,
                 pcl::ColorSpace colorSpace )
   {
      m_data = std::move( data );
      m_width = width;
      m_height = height;
      m_numberOfChannels = numberOfChannels;
      m_colorSpace = colorSpace;
   }

   void CheckInside( const Rect& rect ) const
   {
      if ( rect.x0 < 0 || rect.y0 < 0 || rect.x0 > rect.x1 || rect.y0 > rect.y1 || rect.x1 > m_width
           || rect.y1 > m_height )
         throw Error( "Image rectangle out of range." );
   }

   // Copies the rectangle of a plane of row length fromWidth to the plane of
   // row length toWidth with the rectangle's corner at position.
   static void CopyRows( const sample* from, int fromWidth, const Rect& rect, sample* to, int toWidth,
                         const Point& position )
   {
      for ( int y = 0; y < rect.Height(); ++y )
         std::copy_n( from + size_t( rect.y0 + y ) * fromWidth + rect.x0, rect.Width(),
                      to + size_t( position.y + y ) * toWidth + position.x );
   }

   // The planes, one after another in one block of memory, owned or kept
   // by another owner (adopted). One block, not one per plane: an image of
   // very many small planes costs what its samples do.
   struct PixelStorage
   {
      std::vector<sample*> planes;
      std::unique_ptr<sample[]> owned;
      std::shared_ptr<sample> adopted;

      void Allocate( size_t area, int numberOfChannels )
      {
         size_t samples = 0;
         if ( __builtin_mul_overflow( area, size_t( numberOfChannels ), &samples ) )
            throw std::bad_alloc();
         planes.reserve( numberOfChannels );
         owned.reset( new sample[samples] );
         for ( int c = 0; c < numberOfChannels; ++c )
            planes.push_back( owned.get() + c * area );
      }

      std::shared_ptr<PixelStorage> Clone( size_t area ) const
      {
         auto copy = std::make_shared<PixelStorage>();
         copy->Allocate( area, int( planes.size() ) );
         for ( size_t c = 0; c < planes.size(); ++c )
            std::copy_n( planes[c], area, copy->planes[c] );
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
