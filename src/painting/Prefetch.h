#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

// Rows of a dab lie far apart in memory: painters request the samples of a
// row a little ahead while they paint the current one.
inline constexpr int prefetchRowsAhead = 2;

// Requests the cache lines that [begin, begin + bytes) touches, the last
// one too where the span starts partway into a line. The empty asm keeps
// the optimiser from deleting a loop whose only effect is prefetching.
inline void PrefetchSpan( const void* begin, size_t bytes )
{
   if ( bytes == 0 )
      return;
   constexpr uintptr_t lineBytes = 64;
   const uintptr_t first = reinterpret_cast<uintptr_t>( begin ) & ~( lineBytes - 1 );
   const uintptr_t last = ( reinterpret_cast<uintptr_t>( begin ) + bytes - 1 ) & ~( lineBytes - 1 );
   for ( uintptr_t line = first; line <= last; line += lineBytes )
   {
      __builtin_prefetch( reinterpret_cast<const void*>( line ), 0, 2 );
      asm volatile( "" ::: "memory" );
   }
}

// Windows of at most this many rows (the dabs up to radius 15) have all
// their rows requested before the first is painted: their rows are few
// enough to be on their way together, and the first rows of each dab
// would otherwise wait for memory with nothing to overlap.
inline constexpr int prefetchWholeWindowRows = 32;

// Calls prefetchRow(r) for the window rows to request before painting row
// row of a window of height rows: all of them before the first row of a
// window of at most prefetchWholeWindowRows rows; in a taller one, the row
// prefetchRowsAhead below the current one, and before the first row every
// row up to that one.
template <class PrefetchRow>
void PrefetchRowsAhead( int row, int height, const PrefetchRow& prefetchRow )
{
   const bool wholeWindow = height <= prefetchWholeWindowRows;
   if ( wholeWindow && row > 0 )
      return;
   const int first = row == 0 ? 0 : row + prefetchRowsAhead;
   const int end = wholeWindow ? height : std::min( height, row + prefetchRowsAhead + 1 );
   for ( int r = first; r < end; ++r )
      prefetchRow( r );
}
