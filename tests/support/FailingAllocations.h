#pragma once

// Global allocation functions that fail one chosen allocation, for programs
// that sweep a failure over every allocation an operation makes. Included by
// exactly one source file of such a program (it defines the replacements).

#include <cstdlib>
#include <new>

namespace failingallocations
{

// The allocation that fails, counting from 1 (0: none); it counts down to 0,
// so 0 after an operation with a positive count means the failure happened.
inline long allocationsUntilFailure = 0;

inline void* Allocate( std::size_t size )
{
   if ( allocationsUntilFailure > 0 && --allocationsUntilFailure == 0 )
      throw std::bad_alloc();
   if ( void* block = std::malloc( size > 0 ? size : 1 ) )
      return block;
   throw std::bad_alloc();
}

} // namespace failingallocations

void* operator new( std::size_t size )
{
   return failingallocations::Allocate( size );
}

void* operator new[]( std::size_t size )
{
   return failingallocations::Allocate( size );
}

void operator delete( void* block ) noexcept
{
   std::free( block );
}

void operator delete[]( void* block ) noexcept
{
   std::free( block );
}

void operator delete( void* block, std::size_t ) noexcept
{
   std::free( block );
}

void operator delete[]( void* block, std::size_t ) noexcept
{
   std::free( block );
}
