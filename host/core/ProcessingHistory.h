#pragma once

#include "core/PixelRecord.h"

#include <cstddef>
#include <string>
#include <vector>

namespace corvane_host
{

// The processing history of one view: the processes executed on it, oldest
// first, each with the pixels needed to undo it, and a position that undo
// moves back and redo forward. Adding an execution drops the undone ones.
class ProcessingHistory
{
public:
   // An execution that took place on the view; record holds the view's pixels
   // from before it. When it throws, the history is as it was.
   void Add( std::string processId, PixelRecord&& record );

   std::size_t Length() const { return m_items.size(); }
   std::size_t Position() const { return m_position; }
   bool CanUndo() const { return m_position > 0; }
   bool CanRedo() const { return m_position < m_items.size(); }

   // The process of the i-th execution.
   const std::string& ProcessId( std::size_t i ) const { return m_items.at( i ).processId; }

   // The bytes of pixel data the records hold.
   std::size_t Bytes() const;

   // Whether the image changed since it was opened (this history began) or
   // last marked saved: undo and redo back to that state make it unchanged
   // again; a change without a record never does.
   bool IsChangedSinceSaved() const { return StateSerial() != m_savedSerial; }
   // The file now holds the image as it is. During an interface's session
   // (duringSession) that includes what the session painted outside this
   // history: once the session ends, without those strokes (cancelled) or
   // with them as a new execution (committed), the file holds a state the
   // history cannot come back to.
   void MarkSaved( bool duringSession = false );
   // Whether the image counts as changed once the interface's session on the
   // view has ended: changed now, or saved during the session.
   bool IsChangedOnceSessionEnds() const { return IsChangedSinceSaved() || m_savedDuringSession; }
   void MarkChangedWithoutRecord() { m_savedSerial = unreachableSerial; }
   // The interface's session on the view has ended.
   void SessionEnded();

   // Give the image the pixels from before the newest execution not undone,
   // and back; each throws pcl::Error when there is nothing to undo or redo.
   void Undo( pcl::AbstractImage& image );
   void Redo( pcl::AbstractImage& image );

private:
   struct Item
   {
      std::string processId;
      PixelRecord record;  // before the execution while it is done, after it while undone
      std::size_t serial;  // unique in this history, from 1
   };

   static constexpr std::size_t unreachableSerial = std::size_t( -1 );

   // The serial of the newest execution in effect; 0 for none.
   std::size_t StateSerial() const { return m_position == 0 ? 0 : m_items[m_position - 1].serial; }

   std::vector<Item> m_items;
   std::size_t m_position = 0;
   std::size_t m_lastSerial = 0;
   std::size_t m_savedSerial = 0;
   bool m_savedDuringSession = false;
};

} // namespace corvane_host
