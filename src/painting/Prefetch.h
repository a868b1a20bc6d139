#pragma once

#include <algorithm>
#include <cstddef>

// Rows of a dab lie far apart in memory: painters request the samples of a
// row a little ahead while they paint the current one.
inline constexpr int prefetchRowsAhead = 2;

// Requests the cache lines of [begin, begin + bytes). The empty asm keeps the
// optimiser from deleting a loop whose only effect is prefetching.
inline void PrefetchSpan( const void* begin, size_t bytes )
{
   const char* p = static_cast<const char*>( begin );
   for ( size_t b = 0; b < bytes; b += 64 )
   {
      __builtin_prefetch( p + b, 0, 2 );
      asm volatile( "" ::: "memory" );
   }
}

// Calls prefetchRow(r) for the window rows to request before painting row
// row of a window of height rows: the row prefetchRowsAhead below it, and
// before the first row also every row up to that one, so that the first rows
// (all the rows of a small dab) are on their way together.
template <class PrefetchRow>
void PrefetchRowsAhead( int row, int height, const PrefetchRow& prefetchRow )
{
   const int first = row == 0 ? 0 : row + prefetchRowsAhead;
   const int end = std::min( height, row + prefetchRowsAhead + 1 );
   for ( int r = first; r < end; ++r )
      prefetchRow( r );
}
