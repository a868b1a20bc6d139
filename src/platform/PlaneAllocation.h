#pragma once

// Storage of one image plane. Large planes are aligned to 2 MiB and offered
// to the kernel for transparent huge pages: a painter's dab reaches rows far
// apart in memory, and each 4 KiB page costs it a translation entry (and its
// first touch a page fault); a huge page serves 512 of them at once.

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>

#include <sys/mman.h>

namespace pcl
{

struct FreePlane
{
   void operator()( void* plane ) const { std::free( plane ); }
};

template <class T>
using PlanePointer = std::unique_ptr<T[], FreePlane>;

inline constexpr size_t hugePageBytes = size_t( 2 ) << 20;

// count uninitialised samples of a trivial type; throws std::bad_alloc.
template <class T>
PlanePointer<T> AllocatePlane( size_t count )
{
   static_assert( std::is_trivially_default_constructible_v<T> && std::is_trivially_destructible_v<T> );
   const size_t bytes = std::max<size_t>( count * sizeof( T ), 1 );
   void* plane = nullptr;
   if ( bytes >= 2 * hugePageBytes )
   {
      const size_t rounded = ( bytes + hugePageBytes - 1 ) / hugePageBytes * hugePageBytes;
      plane = std::aligned_alloc( hugePageBytes, rounded );
      if ( plane != nullptr )
         madvise( plane, rounded, MADV_HUGEPAGE );
   }
   else
      plane = std::malloc( bytes );
   if ( plane == nullptr )
      throw std::bad_alloc();
   return PlanePointer<T>( static_cast<T*>( plane ) );
}

} // namespace pcl
