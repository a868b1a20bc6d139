#pragma once

// A dab's window painted in bands of rows on the painting threads of the
// calling thread's scope. Every pixel of a dab reads and writes only its own
// place in target, source and mask, so bands are independent and the result
// is the same on any number of threads; dabs stay in order, as each call
// returns once its dab is done.

#include "painting/DabWindow.h"
#include "painting/PaintingThreads.h"

#include <algorithm>
#include <cstdint>

// Dabs with fewer samples to paint than this are not worth waking the
// helpers for.
inline constexpr int64_t parallelDabSamples = 24 * 1024;

// Rows of the smallest band.
inline constexpr int minimumBandRows = 4;

// Bands per thread: a round dab paints fewer pixels in its top and bottom
// rows than in its middle ones, so threads take bands one after the other
// until none is left, rather than one equal share each.
inline constexpr int bandsPerThread = 4;

// Calls paint(band) for bands of rows that together cover the window, once
// each: the whole window on the calling thread when there are no painting
// threads or the dab is small.
template <class Paint>
void PaintWindowBands( const DabWindow& window, int channels, const Paint& paint )
{
   PaintingThreads* threads = PaintingThreadsScope::Current();
   const int64_t samples = int64_t( window.width ) * window.height * channels;
   const int bands = threads == nullptr || samples < parallelDabSamples
                        ? 1
                        : std::min( threads->Threads() * bandsPerThread, window.height / minimumBandRows );
   if ( bands <= 1 || threads->Threads() == 1 )
   {
      paint( window );
      return;
   }
   threads->Run( bands, [&]( int band ) {
      const int first = int( int64_t( window.height ) * band / bands );
      const int end = int( int64_t( window.height ) * ( band + 1 ) / bands );
      paint( window.Rows( first, end - first ) );
   } );
}
