/*
 * Keeps one tile cache per stroke in a deque, plus the caches of undone strokes in a vector, with
 * their total footprint in m_bytes. Opening and saving charge only the change in footprint and
 * then trim to the budget; trimming empties the undone caches before the oldest strokes' and
 * advances m_oldestHolding. Undo moves the newest cache aside and redo takes it back, so reserve
 * room before setting aside.
 */
#include "interface/StrokeTiles.h"

#include <algorithm>
#include <utility>

void StrokeTiles::Layout( int width, int height, const TileCache& sessionTiles )
{
   Clear();
   m_width = width;
   m_height = height;
   m_sessionTiles = &sessionTiles;
}

void StrokeTiles::Clear() noexcept
{
   m_strokes.clear();
   m_aside.clear();
   m_bytes = 0;
   m_oldestHolding = 0;
}

void StrokeTiles::CountWithoutTiles( size_t strokes )
{
   // The replacement is built before the swap, so a failed allocation leaves the old strokes
   // counted.
   std::deque<std::unique_ptr<TileCache>> none( strokes );
   m_strokes.swap( none );
   m_aside.clear();
   m_bytes = 0;
   m_oldestHolding = strokes;
}

void StrokeTiles::Open()
{
   auto tiles = std::make_unique<TileCache>();
   tiles->Layout( m_width, m_height );
   // The empty cache already costs its grid, which is charged at once.
   const size_t grid = tiles->Footprint();
   m_strokes.push_back( std::move( tiles ) );
   m_bytes += grid;
   KeepWithinBudget();
}

void StrokeTiles::Save( const pcl::ImageVariant& image, const pcl::Rect& rect )
{
   // Once the newest stroke gave its tiles up, its later saves do nothing.
   TileCache* newest = m_strokes.empty() ? nullptr : m_strokes.back().get();
   if ( newest == nullptr )
      return;
   const size_t before = newest->Footprint();
   try
   {
      newest->SaveBorrowing( image, rect, *m_sessionTiles );
   }
   catch ( ... )
   {
      // What was saved before the failure is still the stroke's.
      m_bytes += newest->Footprint() - before;
      KeepWithinBudget();
      throw;
   }
   m_bytes += newest->Footprint() - before;
   KeepWithinBudget();
}

void StrokeTiles::KeepWithinBudget() noexcept
{
   // Index 0 is the undone stroke farthest from its redo, so it goes first.
   for ( size_t undone = 0; m_bytes > m_budget && undone < m_aside.size(); ++undone )
      if ( m_aside[undone] != nullptr )
      {
         m_bytes -= m_aside[undone]->Footprint();
         m_aside[undone].reset();
      }
   while ( m_bytes > m_budget && m_oldestHolding < m_strokes.size() )
   {
      // This may reach the newest stroke itself when it alone passes the budget.
      std::unique_ptr<TileCache>& oldest = m_strokes[m_oldestHolding++];
      if ( oldest != nullptr )
      {
         m_bytes -= oldest->Footprint();
         oldest.reset();
      }
   }
}

void StrokeTiles::PutBack( size_t stroke, pcl::ImageVariant& image ) const
{
   // Blocks the stroke borrowed come from the session's tiles here.
   m_strokes[stroke]->CopyAllTo( image, *m_sessionTiles );
}

void StrokeTiles::DropFrom( size_t count ) noexcept
{
   while ( m_strokes.size() > count )
   {
      if ( m_strokes.back() != nullptr )
         m_bytes -= m_strokes.back()->Footprint();
      m_strokes.pop_back();
   }
   // Held within the count, so it never points past the last stroke.
   m_oldestHolding = std::min( m_oldestHolding, m_strokes.size() );
}

void StrokeTiles::ReserveAside()
{
   if ( m_aside.size() == m_aside.capacity() )
      m_aside.reserve( std::max<size_t>( 16, 2 * m_aside.capacity() ) );
}

void StrokeTiles::SetNewestAside() noexcept
{
   m_aside.push_back( std::move( m_strokes.back() ) );  // within the reserved room
   m_strokes.pop_back();
   m_oldestHolding = std::min( m_oldestHolding, m_strokes.size() );
}

void StrokeTiles::TakeBackAside()
{
   // The deque grows before the tiles move, so a failed allocation leaves them in m_aside.
   m_strokes.emplace_back();  // the room first: should it fail, the tiles stay aside
   m_strokes.back() = std::move( m_aside.back() );
   m_aside.pop_back();
}

void StrokeTiles::DropNextAside() noexcept
{
   if ( m_aside.back() != nullptr )
      m_bytes -= m_aside.back()->Footprint();
   m_aside.pop_back();
}

void StrokeTiles::ClearAside() noexcept
{
   while ( !m_aside.empty() )
      DropNextAside();
}

void StrokeTiles::Swap( StrokeTiles& other ) noexcept
{
   std::swap( m_width, other.m_width );
   std::swap( m_height, other.m_height );
   std::swap( m_sessionTiles, other.m_sessionTiles );
   std::swap( m_budget, other.m_budget );
   std::swap( m_bytes, other.m_bytes );
   std::swap( m_oldestHolding, other.m_oldestHolding );
   m_strokes.swap( other.m_strokes );
   m_aside.swap( other.m_aside );
}
