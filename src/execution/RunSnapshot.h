#pragma once

#include "module/BrushRecords.h"
#include "painting/DabPainter.h"
#include "platform/GenericImage.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// The target's pixels as they were before a run, for the dabs that blend from
// them. A dab reads its source only inside its own window, so only the union
// of the run's windows is copied, into a buffer that covers the run's
// bounding box and is reused, grown only when a run needs more, by every run
// of a replay. A replay thus costs in proportion to the painted area, and
// its memory stays within one image of the target's size.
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
      const std::vector<Span> spans = CoveredSpans( dabs, radius );
      if ( spans.empty() )
         return { m_buffer, 0, 0 };
      int left = spans.front().x0, right = spans.front().x1;
      for ( const Span& span : spans )
      {
         left = std::min( left, span.x0 );
         right = std::max( right, span.x1 );
      }
      const int top = spans.front().y, bottom = spans.back().y;
      Reserve( right - left + 1, bottom - top + 1 );
      for ( const Span& span : spans )
         CopySpan( span, left, top );
      return { m_buffer, left, top };
   }

private:
   // Columns x0 to x1 (inclusive) of row y.
   struct Span
   {
      int y, x0, x1;
   };

   // The union of the dab windows inside the target, as disjoint row spans
   // sorted by row and column.
   std::vector<Span> CoveredSpans( std::span<const SequenceEntry> dabs, int radius ) const
   {
      std::vector<Span> spans;
      if ( radius < 0 )
         return spans;
      const int64_t width = m_target.Width(), height = m_target.Height();
      for ( const SequenceEntry& dab : dabs )
      {
         const int64_t x0 = std::max<int64_t>( int64_t( dab.x ) - radius, 0 );
         const int64_t x1 = std::min<int64_t>( int64_t( dab.x ) + radius, width - 1 );
         const int64_t y0 = std::max<int64_t>( int64_t( dab.y ) - radius, 0 );
         const int64_t y1 = std::min<int64_t>( int64_t( dab.y ) + radius, height - 1 );
         for ( int64_t y = y0; x0 <= x1 && y <= y1; ++y )
            spans.push_back( { int( y ), int( x0 ), int( x1 ) } );
      }
      std::sort( spans.begin(), spans.end(),
                 []( const Span& a, const Span& b ) { return a.y != b.y ? a.y < b.y : a.x0 < b.x0; } );
      std::vector<Span> merged;
      for ( const Span& span : spans )
         if ( !merged.empty() && merged.back().y == span.y && span.x0 <= merged.back().x1 + 1 )
            merged.back().x1 = std::max( merged.back().x1, span.x1 );
         else
            merged.push_back( span );
      return merged;
   }

   // A buffer of at least width × height pixels in the target's channels.
   void Reserve( int width, int height )
   {
      if ( width <= m_buffer.Width() && height <= m_buffer.Height() )
         return;
      m_buffer.AllocateData( std::max( width, m_buffer.Width() ), std::max( height, m_buffer.Height() ),
                             m_target.NumberOfChannels(), m_target.ColorSpace() );
   }

   // Copies one span of the target to the buffer, whose (0, 0) stands for
   // target pixel (left, top).
   void CopySpan( const Span& span, int left, int top )
   {
      const size_t from = size_t( span.y ) * size_t( m_target.Width() ) + size_t( span.x0 );
      const size_t to = size_t( span.y - top ) * size_t( m_buffer.Width() ) + size_t( span.x0 - left );
      const size_t count = size_t( span.x1 - span.x0 + 1 );
      for ( int c = 0; c < m_target.NumberOfChannels(); ++c )
         std::copy_n( m_target.PixelData( c ) + from, count, m_buffer.PixelData( c ) + to );
   }

   const pcl::GenericImage<T>& m_target;
   pcl::GenericImage<T> m_buffer;
};
