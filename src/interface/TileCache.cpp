#include "interface/TileCache.h"

#include <algorithm>

namespace
{

// Tiles needed to cover a length: ⌈length / 128⌉.
int TileCount( int length )
{
   return length <= 0 ? 0 : length / TileCache::tileSize + ( length % TileCache::tileSize != 0 ? 1 : 0 );
}

} // namespace

void TileCache::Layout( int width, int height )
{
   m_width = std::max( width, 0 );
   m_height = std::max( height, 0 );
   m_rows = TileCount( height );
   m_cols = TileCount( width );
   m_tiles.Clear();
   m_savedIndices.clear();
   if ( m_rows > 0 && m_cols > 0 )
      m_tiles.Insert( 0, pcl::ImageVariant(), size_t( m_rows ) * size_t( m_cols ) );
}

void TileCache::Clear()
{
   m_tiles.Clear();
   m_savedIndices.clear();
   m_spares.clear();
}

void TileCache::ReleaseAll()
{
   for ( int index : m_savedIndices )
      Release( m_tiles[index] );
   m_savedIndices.clear();
}

void TileCache::Release( pcl::ImageVariant& tile )
{
   if ( !tile.IsImage() )
      return;
   m_spares.push_back( std::move( tile ) );
   tile = pcl::ImageVariant();
}

bool TileCache::IsEmpty() const
{
   return std::none_of( m_tiles.Begin(), m_tiles.End(), []( const pcl::ImageVariant& tile ) { return tile.IsImage(); } );
}

pcl::Rect TileCache::TileRect( int row, int col ) const
{
   const int x0 = col * tileSize, y0 = row * tileSize;
   return { x0, y0, std::min( x0 + tileSize, m_width ), std::min( y0 + tileSize, m_height ) };
}

pcl::Rect TileCache::Clipped( const pcl::Rect& rect ) const
{
   const pcl::Rect ordered = rect.Ordered();
   return ordered.Intersection( { 0, 0, m_width, m_height } );
}

void TileCache::Save( const pcl::ImageVariant& image, const pcl::Rect& rect )
{
   ForTilesIn( Clipped( rect ), [&]( int row, int col ) {
      if ( m_tiles[Index( row, col )].IsImage() )
         return;
      pcl::DispatchImage( image, [&]<class P>( const pcl::GenericImage<P>& source ) {
         const pcl::Rect rect = TileRect( row, col );
         pcl::ImageVariant tile = TakeSpare<P>( source, rect );
         if ( tile.IsImage() )
            static_cast<pcl::GenericImage<P>&>( *tile ).Apply( source, pcl::ImageOp::Mov, {}, -1, rect );
         else
         {
            pcl::GenericImage<P> copy;
            copy.Assign( source, rect );
            tile = pcl::ImageVariant::Owning( std::move( copy ) );
         }
         m_tiles[Index( row, col )] = std::move( tile );
         m_savedIndices.push_back( Index( row, col ) );
      } );
   } );
}

void TileCache::Restore( pcl::ImageVariant& image, const pcl::Rect& rect )
{
   const pcl::Rect clipped = Clipped( rect );
   ForTilesIn( clipped, [&]( int row, int col ) {
      pcl::ImageVariant& tile = m_tiles[Index( row, col )];
      if ( !tile.IsImage() )
         return;
      const pcl::Rect tileRect = TileRect( row, col );
      const pcl::Rect part = clipped.Intersection( tileRect );
      CopyTile( image, tile, { part.x0, part.y0 },
                { part.x0 - tileRect.x0, part.y0 - tileRect.y0, part.x1 - tileRect.x0, part.y1 - tileRect.y0 } );
      if ( part == tileRect )
         Release( tile );
   } );
}

void TileCache::CopyAllTo( pcl::ImageVariant& image ) const
{
   ForTilesIn( { 0, 0, m_width, m_height }, [&]( int row, int col ) {
      const pcl::ImageVariant& tile = m_tiles[Index( row, col )];
      if ( tile.IsImage() )
         CopyTile( image, tile, { col * tileSize, row * tileSize }, {} );
   } );
}

void TileCache::Swap( pcl::ImageVariant& image )
{
   ForTilesIn( { 0, 0, m_width, m_height }, [&]( int row, int col ) {
      pcl::ImageVariant& tile = m_tiles[Index( row, col )];
      if ( tile.IsImage() )
         ExchangeTile( image, tile, { col * tileSize, row * tileSize } );
   } );
}

void TileCache::ExchangeTile( pcl::ImageVariant& image, pcl::ImageVariant& tile, const pcl::Point& position )
{
   pcl::DispatchImage( image, [&]<class P>( pcl::GenericImage<P>& target ) {
      target.Exchange( static_cast<pcl::GenericImage<P>&>( *tile ), position );
   } );
}

void TileCache::CopyTile( pcl::ImageVariant& image, const pcl::ImageVariant& tile, const pcl::Point& position,
                          const pcl::Rect& rect )
{
   pcl::DispatchImage( image, [&]<class P>( pcl::GenericImage<P>& target ) {
      target.Apply( static_cast<const pcl::GenericImage<P>&>( *tile ), pcl::ImageOp::Mov, position, -1, rect );
   } );
}
