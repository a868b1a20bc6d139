/*
 * Replaces the global operator new and delete with malloc and free, and makes the chosen
 * allocation of a thread throw std::bad_alloc while recording that it did.
 */
#include "allocation/FailingAllocation.h"

#include "support/UncountedAllocations.h"

#include <cstdlib>
#include <new>

namespace
{

// The allocation that fails, counting from 1 (0: none), and whether it has
// failed; each thread counts its own.
thread_local long t_allocationsUntilFailure = 0;
thread_local bool t_allocationFailed = false;

void* Allocate( std::size_t size )
{
   // The decrement comes last, so disarmed counters and uncounted allocations leave the countdown
   // alone; with n = 2 the first counted allocation passes and the second throws.
   if ( t_allocationsUntilFailure > 0 && !test::UncountedAllocations::Active() && --t_allocationsUntilFailure == 0 )
   {
      t_allocationFailed = true;
      throw std::bad_alloc();
   }
   // malloc(0) may return null, so zero bytes ask for one.
   if ( void* block = std::malloc( size > 0 ? size : 1 ) )
      return block;
   throw std::bad_alloc();
}

} // namespace

namespace test
{

void FailAllocation( long n )
{
   t_allocationsUntilFailure = n;
   t_allocationFailed = false;
}

bool AllocationFailed()
{
   return t_allocationFailed;
}

} // namespace test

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
