/*
 * Keeps an image's pixels for undo. Of takes an unshared copy before an execution; KeepChangesFrom
 * then compares it with the processed image over a grid of 64-pixel tiles, joins changed tiles
 * into horizontal runs and, when these cover at most half the pixels, keeps only the runs.
 * SwapWith exchanges either the whole copy or each run with the image, so two swaps in a row leave
 * both as they were. All typed work goes through DispatchImage with a lambda generic in the pixel
 * traits.
 */
#include "core/PixelRecord.h"

#include "platform/Error.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace corvane_host
{

namespace
{

bool SameSampleType( const pcl::AbstractImage& a, const pcl::AbstractImage& b )
{
   return a.IsComplexSample() == b.IsComplexSample() && a.IsFloatSample() == b.IsFloatSample()
          && a.BitsPerSample() == b.BitsPerSample();
}

bool SameLayout( const pcl::AbstractImage& a, const pcl::AbstractImage& b )
{
   return a.Width() == b.Width() && a.Height() == b.Height() && a.NumberOfChannels() == b.NumberOfChannels()
          && a.ColorSpace() == b.ColorSpace();
}

// Makes target share source's pixel data and geometry, keeping the target's
// status monitor (which may be reporting to the console).
template <class P>
void SharePixels( pcl::GenericImage<P>& target, const pcl::GenericImage<P>& source )
{
   // Assigning an image copies its status monitor as well, so the target's is saved and put back.
   const pcl::StatusMonitor status = target.Status();
   target = source;
   target.Status() = status;
}

// A grid of square tiles over an image, the last column and row smaller.
struct TileGrid
{
   TileGrid( int width, int height )
      : width( width ), height( height ), cols( Count( width ) ), rows( Count( height ) )
   {
   }

   // Ceiling division: a width of 130 gives 3 tiles, the last one 2 pixels wide.
   static int Count( int length ) { return ( length + PixelRecord::tileSize - 1 ) / PixelRecord::tileSize; }

   // The tiles [col0, col1) of a row of tiles, clipped to the image.
   pcl::Rect Run( int row, int col0, int col1 ) const
   {
      const int size = PixelRecord::tileSize;
      // With width 130, Run( 1, 2, 3 ) spans x 128 to 130 and y 64 to at most 128, clipped by the
      // height.
      return { col0 * size, row * size, std::min( col1 * size, width ), std::min( ( row + 1 ) * size, height ) };
   }

   int width, height, cols, rows;
};

// For every tile, row-major, whether two images of one layout differ in it:
// the bits of the samples compared, row piece by row piece, a tile no longer
// compared once it differs.
template <class P>
std::vector<uint8_t> ChangedTiles( const pcl::GenericImage<P>& a, const pcl::GenericImage<P>& b, const TileGrid& grid )
{
   using sample = typename P::sample;
   std::vector<uint8_t> changed( std::size_t( grid.rows ) * std::size_t( grid.cols ), 0 );
   for ( int c = 0; c < a.NumberOfChannels(); ++c )
   {
      const sample* planeA = a.PixelData( c );
      const sample* planeB = b.PixelData( c );
      for ( int y = 0; y < grid.height; ++y )
      {
         // Every image row crosses one row of tiles, y / 64; the flags are shared across channels,
         // so a tile found changed in one channel is not compared in the others.
         uint8_t* changedInRow = changed.data() + std::size_t( y / PixelRecord::tileSize ) * grid.cols;
         const std::size_t rowStart = std::size_t( y ) * std::size_t( grid.width );
         for ( int col = 0; col < grid.cols; ++col )
         {
            if ( changedInRow[col] != 0 )
               continue;
            // Row 0 serves only for the x extent, which is the same in every row of tiles.
            const pcl::Rect tile = grid.Run( 0, col, col + 1 );
            // The offset takes each channel plane as width samples per row, row after row.
            const std::size_t at = rowStart + std::size_t( tile.x0 );
            // A bitwise comparison, so -0 against +0 counts as a change.
            if ( std::memcmp( planeA + at, planeB + at, std::size_t( tile.Width() ) * sizeof( sample ) ) != 0 )
               changedInRow[col] = 1;
         }
      }
   }
   return changed;
}

// The runs of changed tiles along each row of tiles, as image rectangles.
std::vector<pcl::Rect> ChangedRuns( const std::vector<uint8_t>& changed, const TileGrid& grid )
{
   std::vector<pcl::Rect> runs;
   for ( int row = 0; row < grid.rows; ++row )
   {
      const uint8_t* inRow = changed.data() + std::size_t( row ) * grid.cols;
      for ( int col = 0; col < grid.cols; )
      {
         // Flags 0, 1, 1, 0, 1 give the runs of columns [1, 3) and [4, 5).
         if ( inRow[col] == 0 )
         {
            ++col;
            continue;
         }
         const int first = col;
         while ( col < grid.cols && inRow[col] != 0 )
            ++col;
         runs.push_back( grid.Run( row, first, col ) );
      }
   }
   return runs;
}

std::size_t AreaOf( const std::vector<pcl::Rect>& rects )
{
   std::size_t area = 0;
   for ( const pcl::Rect& rect : rects )
      area += std::size_t( rect.Width() ) * std::size_t( rect.Height() );
   return area;
}

} // namespace

PixelRecord PixelRecord::Of( const pcl::AbstractImage& image )
{
   pcl::ImageVariant pixels;
   pcl::DispatchImage( image, [&]<class P>( const pcl::GenericImage<P>& typed ) {
      // EnsureUnique gives the record pixel data of its own, and the cleared monitor keeps it from
      // reporting through the image's.
      pcl::GenericImage<P> copy = typed;
      copy.EnsureUnique();
      copy.Status() = pcl::StatusMonitor();
      pixels = pcl::ImageVariant::Owning( std::move( copy ) );
   } );
   // The lambda is the only thing that sets pixels, so an empty variant means it was not called.
   if ( !pixels.IsImage() )
      throw pcl::Error( "Cannot record the pixels of an image of an unknown sample type." );
   return PixelRecord( std::move( pixels ) );
}

void PixelRecord::KeepChangesFrom( const pcl::AbstractImage& image ) noexcept
{
   // A record already cut, or an image of another form, keeps what it has.
   if ( !m_whole.IsImage() || !SameSampleType( image, *m_whole ) || !SameLayout( image, *m_whole ) )
      return;
   try
   {
      std::vector<Piece> pieces;
      pcl::ImageVariant sampleType;
      bool worthCutting = false;
      pcl::DispatchImage( image, [&]<class P>( const pcl::GenericImage<P>& now ) {
         const auto& recorded = static_cast<const pcl::GenericImage<P>&>( *m_whole );
         const TileGrid grid( now.Width(), now.Height() );
         const std::vector<pcl::Rect> runs = ChangedRuns( ChangedTiles( recorded, now, grid ), grid );
         // Runs covering 500000 pixels of a 1000 by 1000 image still pass; an unchanged image has
         // no runs and is cut to no pieces at all.
         worthCutting = 2 * AreaOf( runs ) <= now.NumberOfPixels();
         if ( !worthCutting )
            return;
         // An image of the sample type without pixels, for SwapWith to check against once the
         // whole copy is gone.
         sampleType = pcl::ImageVariant::Owning( pcl::GenericImage<P>() );
         pieces.reserve( runs.size() );
         for ( const pcl::Rect& run : runs )
         {
            pcl::GenericImage<P> part;
            part.Assign( recorded, run );
            pieces.push_back( Piece{ run, pcl::ImageVariant::Owning( std::move( part ) ) } );
         }
      } );
      if ( !worthCutting )
         return;
      // The members change only after every piece was allocated, so a throw caught below leaves
      // the whole copy in place.
      m_width = image.Width();
      m_height = image.Height();
      m_channels = image.NumberOfChannels();
      m_pieces = std::move( pieces );
      m_sampleType = std::move( sampleType );
      m_whole.Free();
   }
   catch ( ... )
   {
      // The whole copy serves.
   }
}

void PixelRecord::SwapWith( pcl::AbstractImage& image )
{
   if ( !SameSampleType( image, m_whole.IsImage() ? *m_whole : *m_sampleType ) )
      throw pcl::Error( "Cannot restore recorded pixels into an image of another sample type." );
   if ( !m_whole.IsImage() )
   {
      if ( image.Width() != m_width || image.Height() != m_height || image.NumberOfChannels() != m_channels )
         throw pcl::Error( "Cannot restore recorded pixels into an image of another geometry." );
      pcl::DispatchImage( image, [&]<class P>( pcl::GenericImage<P>& current ) { SwapPieces( current ); } );
      return;
   }
   pcl::DispatchImage( image, [&]<class P>( pcl::GenericImage<P>& current ) {
      auto& recorded = static_cast<pcl::GenericImage<P>&>( *m_whole );
      // shown keeps the image's pixels alive while current takes the record's; the record then
      // takes them, without copying samples.
      const pcl::GenericImage<P> shown = current;
      SharePixels( current, recorded );
      SharePixels( recorded, shown );
   } );
}

template <class P>
void PixelRecord::SwapPieces( pcl::GenericImage<P>& image )
{
   // Exchange swaps each piece with the image area at its origin; the runs do not overlap, so
   // their order does not matter.
   for ( Piece& piece : m_pieces )
      image.Exchange( static_cast<pcl::GenericImage<P>&>( *piece.pixels ), { piece.rect.x0, piece.rect.y0 } );
}

std::size_t PixelRecord::Bytes() const
{
   if ( m_whole.IsImage() )
      return m_whole->ImageSize();
   std::size_t bytes = 0;
   for ( const Piece& piece : m_pieces )
      bytes += piece.pixels->ImageSize();
   return bytes;
}

} // namespace corvane_host
