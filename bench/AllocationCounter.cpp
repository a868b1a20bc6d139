/*
 * Replaces the global operator new and delete forms so that each block is taken from malloc and
 * its usable size is added to a running byte count, with the highest count since the last reset.
 * The sized deletes ignore their size and release through the same path.
 */
#include "AllocationCounter.h"

#include <cstdlib>
#include <malloc.h>
#include <new>

namespace
{

std::size_t s_currentBytes = 0;
std::size_t s_peakBytes = 0;

void* Allocate( std::size_t size )
{
   // Size 0 asks for one byte, so a null result can only mean failure.
   void* block = std::malloc( size > 0 ? size : 1 );
   if ( block == nullptr )
      throw std::bad_alloc();
   // Counting the usable size, not the requested one, lets Release subtract exactly what was added
   // for the same block.
   s_currentBytes += malloc_usable_size( block );
   if ( s_currentBytes > s_peakBytes )
      s_peakBytes = s_currentBytes;
   return block;
}

void Release( void* block ) noexcept
{
   if ( block == nullptr )
      return;
   s_currentBytes -= malloc_usable_size( block );
   std::free( block );
}

} // namespace

namespace allocationcounter
{

std::size_t CurrentBytes()
{
   return s_currentBytes;
}

void ResetPeak()
{
   s_peakBytes = s_currentBytes;
}

std::size_t PeakBytes()
{
   return s_peakBytes;
}

} // namespace allocationcounter

void* operator new( std::size_t size )
{
   return Allocate( size );
}

void* operator new[]( std::size_t size )
{
   return Allocate( size );
}

void operator delete( void* block ) noexcept
{
   Release( block );
}

void operator delete[]( void* block ) noexcept
{
   Release( block );
}

void operator delete( void* block, std::size_t ) noexcept
{
   Release( block );
}

void operator delete[]( void* block, std::size_t ) noexcept
{
   Release( block );
}
