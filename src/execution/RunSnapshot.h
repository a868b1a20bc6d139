#pragma once

#include "module/BrushRecords.h"
#include "painting/DabPainter.h"
#include "platform/GenericImage.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

// The target's pixels as they were before a run, for the dabs that blend from
// them. A dab reads its source only inside its own window, so only the union
// of the run's windows is copied, into a buffer that covers the run's
// bounding box and is reused, grown only when a run needs more, by every run
// of a replay. The union is kept as a coverage map of one bit per target
// pixel, marked as the dabs arrive, so its bookkeeping stays within an eighth
// of a byte per pixel whatever the number of dabs. A replay thus costs in
// proportion to the painted area, and its memory stays within one image of
// the target's size and the coverage map.
template <class T>
class RunSnapshot
{
public:
   explicit RunSnapshot( const pcl::GenericImage<T>& target ) : m_target( target ) {}

   // Copies from the target, in every channel, each pixel inside the
   // (2·radius + 1)² window of one of the dabs, and returns the copy as the
   // source of those dabs.
   DirectSource<T> Capture( std::span<const SequenceEntry> dabs, int radius )
   {
      const Box box = MarkWindows( dabs, radius );
      if ( box.IsEmpty() )
         return { m_buffer, 0, 0 };
      Reserve( box.right - box.left + 1, box.bottom - box.top + 1 );
      CopyMarked( box );
      return { m_buffer, box.left, box.top };
   }

private:
   static constexpr int wordBits = 64;

   // Columns left to right and rows top to bottom, inclusive.
   struct Box
   {
      int left = std::numeric_limits<int>::max();
      int top = std::numeric_limits<int>::max();
      int right = -1;
      int bottom = -1;

      bool IsEmpty() const { return right < left; }
   };

   // Marks every target pixel inside one of the dabs' windows and returns the
   // bounding box of the marks.
   Box MarkWindows( std::span<const SequenceEntry> dabs, int radius )
   {
      Box box;
      if ( radius < 0 )
         return box;
      const int64_t width = m_target.Width(), height = m_target.Height();
      if ( m_coverage.empty() )
      {
         m_wordsPerRow = ( size_t( width ) + wordBits - 1 ) / wordBits;
         m_coverage.assign( m_wordsPerRow * size_t( height ), 0 );
      }
      for ( const SequenceEntry& dab : dabs )
      {
         const int64_t x0 = std::max<int64_t>( int64_t( dab.x ) - radius, 0 );
         const int64_t x1 = std::min<int64_t>( int64_t( dab.x ) + radius, width - 1 );
         const int64_t y0 = std::max<int64_t>( int64_t( dab.y ) - radius, 0 );
         const int64_t y1 = std::min<int64_t>( int64_t( dab.y ) + radius, height - 1 );
         if ( x0 > x1 || y0 > y1 )
            continue;
         box.left = std::min( box.left, int( x0 ) );
         box.right = std::max( box.right, int( x1 ) );
         box.top = std::min( box.top, int( y0 ) );
         box.bottom = std::max( box.bottom, int( y1 ) );
         for ( int64_t y = y0; y <= y1; ++y )
            MarkSpan( CoverageRow( int( y ) ), int( x0 ), int( x1 ) );
      }
      return box;
   }

   uint64_t* CoverageRow( int y ) { return m_coverage.data() + size_t( y ) * m_wordsPerRow; }

   // Marks columns x0 to x1 (inclusive) of one row of the coverage map.
   static void MarkSpan( uint64_t* row, int x0, int x1 )
   {
      const int first = x0 / wordBits, last = x1 / wordBits;
      const uint64_t firstMask = ~uint64_t( 0 ) << ( x0 % wordBits );
      const uint64_t lastMask = ~uint64_t( 0 ) >> ( wordBits - 1 - x1 % wordBits );
      if ( first == last )
      {
         row[first] |= firstMask & lastMask;
         return;
      }
      row[first] |= firstMask;
      std::fill( row + first + 1, row + last, ~uint64_t( 0 ) );
      row[last] |= lastMask;
   }

   // The first column from x on, before end, whose mark is `marked`; end if
   // there is none.
   static int FindColumn( const uint64_t* row, int x, int end, bool marked )
   {
      while ( x < end )
      {
         const uint64_t word = marked ? row[x / wordBits] : ~row[x / wordBits];
         const uint64_t ahead = word >> ( x % wordBits );
         if ( ahead != 0 )
            return std::min( end, x + std::countr_zero( ahead ) );
         x = ( x / wordBits + 1 ) * wordBits;
      }
      return end;
   }

   // Copies every marked pixel of the box to the buffer and clears the marks
   // for the next run.
   void CopyMarked( const Box& box )
   {
      const int end = box.right + 1;
      for ( int y = box.top; y <= box.bottom; ++y )
      {
         uint64_t* row = CoverageRow( y );
         for ( int x0 = FindColumn( row, box.left, end, true ); x0 < end; )
         {
            const int x1 = FindColumn( row, x0, end, false );
            CopySpan( y, x0, x1, box );
            x0 = FindColumn( row, x1, end, true );
         }
         std::fill( row + box.left / wordBits, row + box.right / wordBits + 1, 0 );
      }
   }

   // A buffer of at least width × height pixels in the target's channels.
   void Reserve( int width, int height )
   {
      if ( width <= m_buffer.Width() && height <= m_buffer.Height() )
         return;
      m_buffer.AllocateData( std::max( width, m_buffer.Width() ), std::max( height, m_buffer.Height() ),
                             m_target.NumberOfChannels(), m_target.ColorSpace() );
   }

   // Copies columns x0 to x1 (exclusive) of row y of the target to the
   // buffer, whose (0, 0) stands for the box's top left pixel.
   void CopySpan( int y, int x0, int x1, const Box& box )
   {
      const size_t from = size_t( y ) * size_t( m_target.Width() ) + size_t( x0 );
      const size_t to = size_t( y - box.top ) * size_t( m_buffer.Width() ) + size_t( x0 - box.left );
      const size_t count = size_t( x1 - x0 );
      for ( int c = 0; c < m_target.NumberOfChannels(); ++c )
         std::copy_n( m_target.PixelData( c ) + from, count, m_buffer.PixelData( c ) + to );
   }

   const pcl::GenericImage<T>& m_target;
   pcl::GenericImage<T> m_buffer;
   std::vector<uint64_t> m_coverage;  // one bit per target pixel, rows of m_wordsPerRow words
   size_t m_wordsPerRow = 0;
};
