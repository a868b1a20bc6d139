/*
 * Keeps a linear undo history: m_position counts the items applied, so item m_position - 1 is the
 * next to undo and item m_position the next to redo.
 */
#include "core/ProcessingHistory.h"

#include "platform/Error.h"

namespace corvane_host
{

void ProcessingHistory::Add( std::string processId, PixelRecord&& record )
{
   // Reserving before erasing means a failed allocation leaves the redo items in place, and the
   // push_back after it needs no reallocation.
   m_items.reserve( m_position + 1 );
   m_items.erase( m_items.begin() + std::ptrdiff_t( m_position ), m_items.end() );
   m_items.push_back( Item{ std::move( processId ), std::move( record ), ++m_lastSerial } );
   m_position = m_items.size();
}

void ProcessingHistory::MarkSaved( bool duringSession )
{
   m_savedSerial = StateSerial();
   m_savedDuringSession = duringSession;
}

void ProcessingHistory::SessionEnded()
{
   if ( m_savedDuringSession )
      MarkChangedWithoutRecord();
   m_savedDuringSession = false;
}

std::size_t ProcessingHistory::Bytes() const
{
   std::size_t bytes = 0;
   for ( const Item& item : m_items )
      bytes += item.record.Bytes();
   return bytes;
}

void ProcessingHistory::Undo( pcl::AbstractImage& image )
{
   if ( !CanUndo() )
      throw pcl::Error( "Nothing to undo." );
   // The swap comes first, so a throw leaves the position as it was.
   m_items[m_position - 1].record.SwapWith( image );
   --m_position;
}

void ProcessingHistory::Redo( pcl::AbstractImage& image )
{
   if ( !CanRedo() )
      throw pcl::Error( "Nothing to redo." );
   m_items[m_position].record.SwapWith( image );
   ++m_position;
}

} // namespace corvane_host
