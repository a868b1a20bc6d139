#pragma once

// Dab windows painted in bands of rows on the painting threads of the
// calling thread's scope. Every pixel of a dab reads and writes only its own
// place in target, source and mask, so rows are independent: each band is
// painted by one thread, which gives its rows every window in the windows'
// order. Every pixel thus receives the same dabs in the same order on any
// number of threads, and the threads never wait for each other between dabs.

#include "module/BrushRecords.h"
#include "painting/DabWindow.h"
#include "painting/PaintingThreads.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

// Dabs with fewer samples to paint than this, all together, are not worth
// waking the helpers for.
inline constexpr int64_t parallelPaintSamples = 24 * 1024;

// Rows of the smallest band.
inline constexpr int minimumBandRows = 4;

// Bands per thread: dabs cover some rows more often than others, so threads
// take bands one after the other until none is left, rather than one equal
// share each.
inline constexpr int bandsPerThread = 4;

namespace detail
{

// The rows from the top of the highest window to the bottom of the lowest,
// and the samples the windows paint.
struct WindowsExtent
{
   int top = 0;
   int bottom = 0;
   int64_t samples = 0;

   static WindowsExtent Of( std::span<const DabWindow> windows, int channels )
   {
      WindowsExtent extent{ std::numeric_limits<int>::max(), std::numeric_limits<int>::min(), 0 };
      for ( const DabWindow& window : windows )
         if ( !window.IsEmpty() )
         {
            extent.top = std::min( extent.top, window.top );
            extent.bottom = std::max( extent.bottom, window.top + window.height );
            extent.samples += int64_t( window.width ) * window.height * channels;
         }
      return extent;
   }

   bool IsEmpty() const { return samples == 0; }

   int Rows() const { return bottom - top; }
};

} // namespace detail

// Calls paint(part) for parts of the windows that are not empty, in the
// windows' order for each row: the whole windows on the calling thread when
// there are no painting threads or little to paint, else the rows of every
// window that lie in one band, band after band, on the thread that took the
// band.
template <class Paint>
void PaintWindowsInBands( std::span<const DabWindow> windows, int channels, const Paint& paint )
{
   const detail::WindowsExtent extent = detail::WindowsExtent::Of( windows, channels );
   if ( extent.IsEmpty() )
      return;
   PaintingThreads* threads = PaintingThreadsScope::Current();
   const int bands = threads == nullptr || extent.samples < parallelPaintSamples
                        ? 1
                        : std::min( threads->Threads() * bandsPerThread, extent.Rows() / minimumBandRows );
   if ( bands <= 1 || threads->Threads() == 1 )
   {
      for ( const DabWindow& window : windows )
         if ( !window.IsEmpty() )
            paint( window );
      return;
   }
   threads->Run( bands, [&]( int band ) {
      const int top = extent.top + int( int64_t( extent.Rows() ) * band / bands );
      const int bottom = extent.top + int( int64_t( extent.Rows() ) * ( band + 1 ) / bands );
      for ( const DabWindow& window : windows )
      {
         const DabWindow rows = window.RowsBetween( top, bottom );
         if ( !rows.IsEmpty() )
            paint( rows );
      }
   } );
}

// Paints the dab at position with dabs, the painter of one brush on one
// target (DirectDabs, GeneralDabs).
template <class Dabs>
void PaintDabAt( Dabs& dabs, const SequenceEntry& position )
{
   const DabWindow window = dabs.Window( position );
   PaintWindowsInBands( std::span( &window, 1 ), dabs.Channels(),
                        [&]( const DabWindow& part ) { dabs.Paint( part ); } );
}

// Paints the dabs at the positions, in order, with dabs: all their windows
// together, or one dab after the other when each prepares its own kernel.
template <class Dabs>
void PaintDabsAt( Dabs& dabs, std::span<const SequenceEntry> positions )
{
   if ( dabs.PaintsOneAtATime() )
   {
      for ( const SequenceEntry& position : positions )
         PaintDabAt( dabs, position );
      return;
   }
   std::vector<DabWindow> windows;
   windows.reserve( positions.size() );
   for ( const SequenceEntry& position : positions )
      windows.push_back( dabs.Window( position ) );
   PaintWindowsInBands( windows, dabs.Channels(), [&]( const DabWindow& part ) { dabs.Paint( part ); } );
}
