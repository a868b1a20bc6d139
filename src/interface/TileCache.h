#pragma once

#include "platform/Array.h"
#include "platform/Geometry.h"
#include "platform/ImageVariant.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// Pixels of an image kept aside, in a grid of 128 × 128 tiles laid over it
// (the last column and row smaller), row-major. Each tile is empty or saved:
// a saved tile holds its rectangle of the image, every channel, in the
// image's own sample type, as it was when the tile was saved. A saved tile is
// never overwritten, only released, so it keeps the pixels of its first save.
//
// A tile copies its pixels in blocks of 32 × 16, each when a save first
// touches it: a brush's stroke copies little more than it paints, rather
// than whole tiles, in row pieces long enough to copy at full speed. A block
// no save has touched is still the same in the image (whoever changes the
// image saves the area first), so every operation reads, writes back and
// exchanges only the copied blocks, and the result is that of whole tiles.
class TileCache
{
public:
   static constexpr int tileSize = 128;
   static constexpr int blockWidth = 32;
   static constexpr int blockHeight = 16;

   // A grid of empty tiles over an image of this size (0 × 0 tiles for an
   // image without pixels).
   void Layout( int width, int height );

   // Releases every tile and forgets the grid's entries; the grid's size
   // stays. The storage of the most recently released tiles, up to
   // spareBytes, stays for the saves of a later session: memory the system
   // gives a process costs a page fault on first touch, which on large
   // strokes costs as much as painting them.
   void Clear( size_t spareBytes );

   // What the storage kept for later saves holds, in bytes.
   size_t SpareBytes() const;

   // The spare storage an interface keeps after a session, all its caches
   // together.
   static constexpr size_t keptSpareBytes = size_t( 64 ) << 20;

   // Releases every tile; the grid stays, all of it empty. Costs in
   // proportion to the tiles saved, not to the grid.
   void ReleaseAll();

   // The memory the cache holds, in bytes: its saved tiles' storage and the
   // grid that tracks them, which even an empty cache over a large image
   // holds.
   size_t Footprint() const;

   int Rows() const { return m_rows; }
   int Cols() const { return m_cols; }
   // The saved tiles' storage: only the blocks saves have touched hold the
   // image's pixels.
   const pcl::Array<pcl::ImageVariant>& Tiles() const { return m_tiles; }
   bool IsSaved( int row, int col ) const { return m_tiles[Index( row, col )].IsImage(); }
   bool IsEmpty() const;

   // The image rectangle of a tile, clipped to the image.
   pcl::Rect TileRect( int row, int col ) const;

   // Saves from the image the blocks that the rectangle touches (corners in
   // either order, clipped to the image) and no save has copied yet.
   void Save( const pcl::ImageVariant& image, const pcl::Rect& rect );

   // The same, but the blocks that the lender, a cache over the same grid,
   // has not saved either are only marked as borrowed: the image still holds
   // them as the lender will save them (it saves a block before anything
   // changes it), so they need no copy of their own. The lender must keep
   // every block it saves from then on.
   void SaveBorrowing( const pcl::ImageVariant& image, const pcl::Rect& rect, const TileCache& lender );

   // Writes back into the image the part of every saved tile that lies in the
   // rectangle (corners in either order, clipped to the image); a tile the
   // rectangle covers whole is released.
   void Restore( pcl::ImageVariant& image, const pcl::Rect& rect );

   // The same, keeping every tile saved.
   void CopyTo( pcl::ImageVariant& image, const pcl::Rect& rect ) const;

   // Writes every saved tile back whole, keeping it saved.
   void CopyAllTo( pcl::ImageVariant& image ) const;
   // The same, with the borrowed blocks written back from the lender (those
   // it has saved; the image still holds the others).
   void CopyAllTo( pcl::ImageVariant& image, const TileCache& lender ) const;

   // Swaps the pixels of every saved tile with the image's pixels of its
   // rectangle; the tiles stay saved.
   void Swap( pcl::ImageVariant& image );

   // The part rect (tile coordinates) of a tile exchanged with, or written
   // into, the image at position. Both dispatch on the image's sample type;
   // an image of no known type is left alone.
   static void ExchangeTilePart( pcl::ImageVariant& image, pcl::ImageVariant& tile, const pcl::Point& position,
                                 const pcl::Rect& rect );
   static void CopyTile( pcl::ImageVariant& image, const pcl::ImageVariant& tile, const pcl::Point& position,
                         const pcl::Rect& rect );

   // Copies a rectangle of the image as the cache keeps it (a saved tile's
   // pixels where there is one, the image's elsewhere), every channel, into
   // out with the rectangle's corner at (0, 0). out is reallocated only when
   // it is too small or has other channels. The rectangle must lie inside
   // the image.
   template <class P>
   void ReadRegion( const pcl::GenericImage<P>& image, const pcl::Rect& region, pcl::GenericImage<P>& out ) const
   {
      if ( out.Width() < region.Width() || out.Height() < region.Height()
           || out.NumberOfChannels() != image.NumberOfChannels() || out.ColorSpace() != image.ColorSpace() )
         out.AllocateData( std::max( out.Width(), region.Width() ), std::max( out.Height(), region.Height() ),
                           image.NumberOfChannels(), image.ColorSpace() );
      ForTilesIn( Clipped( region ), [&]( int row, int col ) {
         const pcl::Rect tileRect = TileRect( row, col );
         const pcl::Rect part = region.Intersection( tileRect );
         const pcl::ImageVariant& tile = m_tiles[Index( row, col )];
         const uint64_t under = BlocksUnder( tileRect, part );
         const uint64_t copied = tile.IsImage() ? m_copiedBlocks[Index( row, col )] & under : 0;
         if ( copied != under )
            out.Apply( image, pcl::ImageOp::Mov, { part.x0 - region.x0, part.y0 - region.y0 }, -1, part );
         ForBlockRuns( tileRect, copied, [&]( const pcl::Rect& run ) {
            const pcl::Rect piece = run.Intersection( part );
            out.Apply( static_cast<const pcl::GenericImage<P>&>( *tile ), pcl::ImageOp::Mov,
                       { piece.x0 - region.x0, piece.y0 - region.y0 }, -1, Local( tileRect, piece ) );
         } );
      } );
   }

private:
   int Index( int row, int col ) const { return row * m_cols + col; }

   // The blocks of a tile that hold the image's pixels.
   uint64_t CopiedBlocks( int index ) const { return m_tiles[index].IsImage() ? m_copiedBlocks[index] : 0; }

   // Save, and SaveBorrowing with a lender.
   void SaveBlocks( const pcl::ImageVariant& image, const pcl::Rect& rect, const TileCache* lender );

   // The rectangle ordered and clipped to the image; empty when nothing of it
   // lies inside.
   pcl::Rect Clipped( const pcl::Rect& rect ) const;

   // Calls f(row, col) for every tile the clipped rectangle touches, rows top
   // to bottom and columns left to right.
   template <class F>
   void ForTilesIn( const pcl::Rect& clipped, F&& f ) const
   {
      if ( clipped.IsEmpty() || m_tiles.IsEmpty() )
         return;
      for ( int row = clipped.y0 / tileSize; row <= ( clipped.y1 - 1 ) / tileSize; ++row )
         for ( int col = clipped.x0 / tileSize; col <= ( clipped.x1 - 1 ) / tileSize; ++col )
            f( row, col );
   }

   // Keeps a released tile's pixel storage for a later save.
   void Release( int index );

   // A rectangle of the image in the coordinates of the tile at tileRect.
   static pcl::Rect Local( const pcl::Rect& tileRect, const pcl::Rect& rect )
   {
      return { rect.x0 - tileRect.x0, rect.y0 - tileRect.y0, rect.x1 - tileRect.x0, rect.y1 - tileRect.y0 };
   }

   // The blocks of the tile at tileRect that a part of it touches: bit
   // blocksPerRow × block row + block column.
   static uint64_t BlocksUnder( const pcl::Rect& tileRect, const pcl::Rect& part )
   {
      if ( part.IsEmpty() )
         return 0;
      const pcl::Rect local = Local( tileRect, part );
      const int firstColumn = local.x0 / blockWidth, lastColumn = ( local.x1 - 1 ) / blockWidth;
      const uint64_t rowBits = ( ( uint64_t( 2 ) << lastColumn ) - 1 ) & ~( ( uint64_t( 1 ) << firstColumn ) - 1 );
      uint64_t blocks = 0;
      for ( int blockRow = local.y0 / blockHeight; blockRow <= ( local.y1 - 1 ) / blockHeight; ++blockRow )
         blocks |= rowBits << ( blocksPerRow * blockRow );
      return blocks;
   }

   // Calls f(run) for every horizontal run of the given blocks of the tile
   // at tileRect, as a rectangle of the image clipped to the tile.
   template <class F>
   static void ForBlockRuns( const pcl::Rect& tileRect, uint64_t blocks, F&& f )
   {
      for ( int blockRow = 0; blocks != 0; ++blockRow, blocks >>= blocksPerRow )
      {
         unsigned row = unsigned( blocks & ( ( 1u << blocksPerRow ) - 1 ) );
         while ( row != 0 )
         {
            const int first = __builtin_ctz( row );
            const int end = first + __builtin_ctz( ~( row >> first ) );
            row &= ~( ( ( 1u << end ) - 1 ) & ~( ( 1u << first ) - 1 ) );
            const pcl::Rect run{ tileRect.x0 + first * blockWidth, tileRect.y0 + blockRow * blockHeight,
                                 tileRect.x0 + end * blockWidth, tileRect.y0 + ( blockRow + 1 ) * blockHeight };
            f( run.Intersection( tileRect ) );
         }
      }
   }

   // Calls f(index, tileRect, run) for every run of copied blocks of every
   // saved tile, tiles in grid order.
   template <class F>
   void ForCopiedRuns( F&& f ) const
   {
      ForTilesIn( { 0, 0, m_width, m_height }, [&]( int row, int col ) {
         const int index = Index( row, col );
         if ( !m_tiles[index].IsImage() )
            return;
         const pcl::Rect tileRect = TileRect( row, col );
         ForBlockRuns( tileRect, m_copiedBlocks[index], [&]( const pcl::Rect& run ) { f( index, tileRect, run ); } );
      } );
   }

   static constexpr int blocksPerRow = tileSize / blockWidth;
   static_assert( blocksPerRow * ( tileSize / blockHeight ) <= 64, "a tile's blocks are the bits of a uint64_t" );

   // Frees the oldest spares beyond the given size.
   void KeepSparesWithin( size_t bytes );

   // A released tile of the image's sample type, channels and the
   // rectangle's size, or a handle without an image.
   template <class P>
   pcl::ImageVariant TakeSpare( const pcl::GenericImage<P>& image, const pcl::Rect& rect )
   {
      for ( size_t i = m_spares.size(); i-- > 0; )
      {
         const auto* spare = dynamic_cast<const pcl::GenericImage<P>*>( m_spares[i].ImagePtr() );
         if ( spare != nullptr && spare->Width() == rect.Width() && spare->Height() == rect.Height()
              && spare->NumberOfChannels() == image.NumberOfChannels() && spare->ColorSpace() == image.ColorSpace() )
         {
            pcl::ImageVariant tile = std::move( m_spares[i] );
            m_spares.erase( m_spares.begin() + i );
            return tile;
         }
      }
      return {};
   }

   int m_width = 0;
   int m_height = 0;
   int m_rows = 0;
   int m_cols = 0;
   pcl::Array<pcl::ImageVariant> m_tiles;
   std::vector<uint64_t> m_copiedBlocks;  // per tile, the blocks it holds
   std::vector<uint64_t> m_borrowedBlocks;  // per tile, the blocks a lender holds for it
   bool m_borrows = false;  // whether any block is borrowed
   std::vector<int> m_savedIndices;  // every tile saved since the last release of all
   size_t m_savedBytes = 0;  // of the saved tiles' storage
   // Released tiles, oldest first, whose storage later saves reuse: a
   // translucent stroke's snapshot tiles are released after every stroke,
   // and a session's tiles when it ends.
   std::vector<pcl::ImageVariant> m_spares;
};
