#pragma once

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
