#pragma once

#include "module/BrushRecords.h"
#include "platform/GenericImage.h"

#include <algorithm>
#include <cstddef>
#include <span>
#include <vector>

// The target's pixels as they were before a run, for the dabs that blend from
// them. Only the pixels the run's dab windows cover are copied, into one
// buffer of the target's geometry that serves every run of a replay: a dab
// reads its source only inside its own window, so the rest of the buffer is
// never looked at, and a replay costs in proportion to the painted area.
template <class T>
class RunSnapshot
{
public:
   explicit RunSnapshot( const pcl::GenericImage<T>& target ) : m_target( target ) {}

   // Copies from the target, in every channel, each pixel inside the
   // (2·radius + 1)² window of one of the dabs, and returns the snapshot.
   const pcl::GenericImage<T>& Capture( std::span<const SequenceEntry> dabs, int radius )
   {
      if ( m_image.IsEmpty() )
         m_image.AllocateData( m_target.Width(), m_target.Height(), m_target.NumberOfChannels(),
                               m_target.ColorSpace() );
      for ( const Span& span : CoveredSpans( dabs, radius ) )
         CopySpan( span );
      return m_image;
   }

private:
   // Columns x0 to x1 (inclusive) of one row.
   struct Span
   {
      int y, x0, x1;
   };

   // The union of the dab windows inside the target, as disjoint row spans.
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

   void CopySpan( const Span& span )
   {
      const size_t first = size_t( span.y ) * size_t( m_target.Width() ) + size_t( span.x0 );
      const size_t count = size_t( span.x1 - span.x0 + 1 );
      for ( int c = 0; c < m_target.NumberOfChannels(); ++c )
         std::copy_n( m_target.PixelData( c ) + first, count, m_image.PixelData( c ) + first );
   }

   const pcl::GenericImage<T>& m_target;
   pcl::GenericImage<T> m_image;
};
