/*
 * Divides an image into square tiles and saves a copy of any rectangle's pixels tile by tile, each
 * tile recording in 64-bit masks which of its blocks were copied and which were borrowed from a
 * lender cache. A tile's storage is allocated on the first save that needs it, and its index is
 * recorded so that ReleaseAll can hand it to the spare pool that later saves reuse. Restore and
 * CopyTo write copied blocks back; CopyAllTo with a lender also writes the borrowed blocks from
 * the lender's copies. Layout must precede any save.
 */
#include "interface/TileCache.h"

#include <algorithm>
#include <new>

namespace
{

// Tiles needed to cover a length: ⌈length / 128⌉.
int TileCount( int length )
{
   // A length of 300 needs 2 + 1 = 3 tiles; 256 needs exactly 2.
   return length <= 0 ? 0 : length / TileCache::tileSize + ( length % TileCache::tileSize != 0 ? 1 : 0 );
}

} // namespace

void TileCache::Layout( int width, int height )
{
   // The new grid is made whole before it replaces the old one, so a failure
   // leaves the cache as it was.
   const int rows = TileCount( height );
   const int cols = TileCount( width );
   pcl::Array<pcl::ImageVariant> tiles;
   if ( rows > 0 && cols > 0 )
      tiles.Insert( 0, pcl::ImageVariant(), size_t( rows ) * size_t( cols ) );
   std::vector<uint64_t> copiedBlocks( size_t( rows ) * size_t( cols ), 0 );
   std::vector<uint64_t> borrowedBlocks( size_t( rows ) * size_t( cols ), 0 );
   m_savedIndices.clear();
   m_savedBytes = 0;
   m_width = std::max( width, 0 );
   m_height = std::max( height, 0 );
   m_rows = rows;
   m_cols = cols;
   m_tiles = std::move( tiles );
   m_copiedBlocks = std::move( copiedBlocks );
   m_borrowedBlocks = std::move( borrowedBlocks );
   m_borrows = false;
}

void TileCache::Clear( size_t spareBytes )
{
   // Released tiles go to the spares, which are then trimmed to the given bytes.
   ReleaseAll();
   KeepSparesWithin( spareBytes );
   m_tiles.Clear();
   m_copiedBlocks.clear();
   m_borrowedBlocks.clear();
}

size_t TileCache::SpareBytes() const
{
   size_t bytes = 0;
   for ( const pcl::ImageVariant& spare : m_spares )
      bytes += spare->ImageSize();
   return bytes;
}

// Keeps the spares at the back whose sizes add up within bytes. With three 4-byte spares and bytes
// 8, the loop adds 4, 8, then 12 and breaks at first = 1, so only the front spare is erased.
void TileCache::KeepSparesWithin( size_t bytes )
{
   size_t kept = 0;
   size_t first = m_spares.size();
   for ( ; first > 0; --first )
   {
      kept += m_spares[first - 1]->ImageSize();
      if ( kept > bytes )
         break;
   }
   m_spares.erase( m_spares.begin(), m_spares.begin() + first );
}

void TileCache::ReleaseAll()
{
   // Only saved indices are visited, so the cost follows the tiles saved, not the grid.
   for ( int index : m_savedIndices )
      Release( index );
   m_savedIndices.clear();
   if ( m_borrows )
      std::fill( m_borrowedBlocks.begin(), m_borrowedBlocks.end(), 0 );
   m_borrows = false;
}

void TileCache::Release( int index )
{
   pcl::ImageVariant& tile = m_tiles[index];
   if ( !tile.IsImage() )
      return;
   m_savedBytes -= tile->ImageSize();
   try
   {
      // On bad_alloc the tile is left in place and freed by the reset below.
      m_spares.push_back( std::move( tile ) );
   }
   catch ( const std::bad_alloc& )
   {
      // No room to keep it: the tile is freed instead, so releasing never fails.
   }
   tile = pcl::ImageVariant();
   // Clearing the mask makes the next save copy these blocks again.
   m_copiedBlocks[index] = 0;
}

bool TileCache::IsEmpty() const
{
   return std::none_of( m_tiles.Begin(), m_tiles.End(), []( const pcl::ImageVariant& tile ) { return tile.IsImage(); } );
}

pcl::Rect TileCache::TileRect( int row, int col ) const
{
   const int x0 = col * tileSize, y0 = row * tileSize;
   // Edge tiles are cut at the image: width 300, column 2 gives x from 256 to 300.
   return { x0, y0, std::min( x0 + tileSize, m_width ), std::min( y0 + tileSize, m_height ) };
}

size_t TileCache::Footprint() const
{
   // The grid counts even with no tile saved.
   return m_savedBytes + m_tiles.Length() * sizeof( pcl::ImageVariant )
          + ( m_copiedBlocks.size() + m_borrowedBlocks.size() ) * sizeof( uint64_t );
}

pcl::Rect TileCache::Clipped( const pcl::Rect& rect ) const
{
   const pcl::Rect ordered = rect.Ordered();
   return ordered.Intersection( { 0, 0, m_width, m_height } );
}

void TileCache::Save( const pcl::ImageVariant& image, const pcl::Rect& rect )
{
   SaveBlocks( image, rect, nullptr );
}

void TileCache::SaveBorrowing( const pcl::ImageVariant& image, const pcl::Rect& rect, const TileCache& lender )
{
   SaveBlocks( image, rect, &lender );
}

void TileCache::SaveBlocks( const pcl::ImageVariant& image, const pcl::Rect& rect, const TileCache* lender )
{
   const pcl::Rect clipped = Clipped( rect );
   ForTilesIn( clipped, [&]( int row, int col ) {
      const int index = Index( row, col );
      const pcl::Rect tileRect = TileRect( row, col );
      // Only blocks under the rectangle that this tile neither copied nor borrowed yet need work,
      // so saving a rectangle twice copies nothing the second time.
      uint64_t missing = BlocksUnder( tileRect, clipped.Intersection( tileRect ) ) & ~m_copiedBlocks[index]
                         & ~m_borrowedBlocks[index];
      if ( lender != nullptr )
      {
         // A block the lender has not copied yet still shows its unchanged pixels, which the
         // lender saves after this cache; it is only marked borrowed here.
         const uint64_t borrowed = missing & ~lender->CopiedBlocks( index );
         m_borrowedBlocks[index] |= borrowed;
         m_borrows = m_borrows || borrowed != 0;
         missing &= ~borrowed;
      }
      if ( missing == 0 )
         return;
      pcl::DispatchImage( image, [&]<class P>( const pcl::GenericImage<P>& source ) {
         if ( !m_tiles[index].IsImage() )
         {
            // Room for the index first: a saved tile is always one a release finds.
            if ( m_savedIndices.size() == m_savedIndices.capacity() )
               m_savedIndices.reserve( std::max<size_t>( 16, 2 * m_savedIndices.capacity() ) );
            m_tiles[index] = TakeSpare<P>( source, tileRect );
            if ( !m_tiles[index].IsImage() )
            {
               // Written whole at once: a spare reused for other blocks later
               // then finds its memory in place, not a page fault per page.
               pcl::GenericImage<P> storage;
               storage.AllocateData( tileRect.Width(), tileRect.Height(), source.NumberOfChannels(),
                                     source.ColorSpace() );
               storage.Fill( typename P::sample() );
               m_tiles[index] = pcl::ImageVariant::Owning( std::move( storage ) );
            }
            m_savedIndices.push_back( index );
            m_savedBytes += m_tiles[index]->ImageSize();
         }
         auto& tile = static_cast<pcl::GenericImage<P>&>( *m_tiles[index] );
         // Only the runs of missing blocks are copied into the tile, at the tile's local
         // coordinates.
         ForBlockRuns( tileRect, missing, [&]( const pcl::Rect& run ) {
            tile.Apply( source, pcl::ImageOp::Mov, { run.x0 - tileRect.x0, run.y0 - tileRect.y0 }, -1, run );
         } );
         m_copiedBlocks[index] |= missing;
      } );
   } );
}

void TileCache::Restore( pcl::ImageVariant& image, const pcl::Rect& rect )
{
   CopyTo( image, rect );
   const pcl::Rect clipped = Clipped( rect );
   ForTilesIn( clipped, [&]( int row, int col ) {
      // Only tiles the rectangle covers whole are released; partly covered ones keep all their
      // blocks.
      if ( clipped.Intersection( TileRect( row, col ) ) == TileRect( row, col ) )
         Release( Index( row, col ) );
   } );
}

void TileCache::CopyTo( pcl::ImageVariant& image, const pcl::Rect& rect ) const
{
   const pcl::Rect clipped = Clipped( rect );
   ForTilesIn( clipped, [&]( int row, int col ) {
      const int index = Index( row, col );
      if ( !m_tiles[index].IsImage() )
         return;
      const pcl::Rect tileRect = TileRect( row, col );
      const pcl::Rect part = clipped.Intersection( tileRect );
      // Each run of copied blocks is trimmed to the requested part before it is written back.
      ForBlockRuns( tileRect, m_copiedBlocks[index] & BlocksUnder( tileRect, part ), [&]( const pcl::Rect& run ) {
         const pcl::Rect piece = run.Intersection( part );
         CopyTile( image, m_tiles[index], { piece.x0, piece.y0 }, Local( tileRect, piece ) );
      } );
   } );
}

void TileCache::CopyAllTo( pcl::ImageVariant& image ) const
{
   CopyTo( image, { 0, 0, m_width, m_height } );
}

void TileCache::CopyAllTo( pcl::ImageVariant& image, const TileCache& lender ) const
{
   CopyAllTo( image );
   if ( !m_borrows )
      return;
   ForTilesIn( { 0, 0, m_width, m_height }, [&]( int row, int col ) {
      const int index = Index( row, col );
      const pcl::Rect tileRect = TileRect( row, col );
      // Only blocks the lender holds copies of are written; the rest were never painted over.
      ForBlockRuns( tileRect, m_borrowedBlocks[index] & lender.CopiedBlocks( index ), [&]( const pcl::Rect& run ) {
         CopyTile( image, lender.m_tiles[index], { run.x0, run.y0 }, Local( tileRect, run ) );
      } );
   } );
}

void TileCache::Swap( pcl::ImageVariant& image )
{
   // Exchanging instead of copying leaves the image's pixels in the tiles, so a second Swap brings
   // them back.
   ForCopiedRuns( [&]( int index, const pcl::Rect& tileRect, const pcl::Rect& run ) {
      ExchangeTilePart( image, m_tiles[index], { run.x0, run.y0 }, Local( tileRect, run ) );
   } );
}

void TileCache::ExchangeTilePart( pcl::ImageVariant& image, pcl::ImageVariant& tile, const pcl::Point& position,
                                  const pcl::Rect& rect )
{
   pcl::DispatchImage( image, [&]<class P>( pcl::GenericImage<P>& target ) {
      target.Exchange( static_cast<pcl::GenericImage<P>&>( *tile ), position, rect );
   } );
}

void TileCache::CopyTile( pcl::ImageVariant& image, const pcl::ImageVariant& tile, const pcl::Point& position,
                          const pcl::Rect& rect )
{
   pcl::DispatchImage( image, [&]<class P>( pcl::GenericImage<P>& target ) {
      target.Apply( static_cast<const pcl::GenericImage<P>&>( *tile ), pcl::ImageOp::Mov, position, -1, rect );
   } );
}
