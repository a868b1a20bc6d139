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

   // Give the image the pixels from before the newest execution not undone,
   // and back; each throws pcl::Error when there is nothing to undo or redo.
   void Undo( pcl::AbstractImage& image );
   void Redo( pcl::AbstractImage& image );

private:
   struct Item
   {
      std::string processId;
      PixelRecord record;  // before the execution while it is done, after it while undone
   };

   std::vector<Item> m_items;
   std::size_t m_position = 0;
};

} // namespace corvane_host
