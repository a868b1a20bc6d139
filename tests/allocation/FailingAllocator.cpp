/*
 * Replaces the global allocation functions so a FailedAllocation can fail the n-th counted
 * allocation of the thread that armed it, skipping Qt's own and a test's uncounted ones;
 * ForEachFailingAllocation drives that over n = 1, 2, and so on. Throwing forms throw
 * std::bad_alloc, nothrow forms return null, and every block comes from malloc and goes back
 * through free.
 */
#include "allocation/FailingAllocator.h"

#include "support/UncountedAllocations.h"

#include <dlfcn.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <thread>

namespace
{

// Allocations to go until the failing one, counting it (0: disarmed). Other
// threads read it as they allocate.
std::atomic<long> s_countdown = 0;
long s_counted = 0;
bool s_failed = false;
std::thread::id s_armedThread;

// Qt's libraries and its plugins (the platform's, image formats).
bool IsInQt( const void* caller )
{
   Dl_info info;
   // The return address is matched against the path of the shared object holding it; when dladdr
   // finds nothing, the caller counts as not Qt's.
   return dladdr( caller, &info ) != 0 && info.dli_fname != nullptr
          && ( std::strstr( info.dli_fname, "/libQt6" ) != nullptr || std::strstr( info.dli_fname, "/qt6/" ) != nullptr );
}

bool FailsNow( const void* caller )
{
   // Tests go cheapest first, so dladdr only runs for armed allocations on the armed thread.
   if ( s_countdown == 0 || std::this_thread::get_id() != s_armedThread || test::UncountedAllocations::Active()
        || IsInQt( caller ) )
      return false;
   ++s_counted;
   if ( --s_countdown > 0 )
      return false;
   s_failed = true;
   return true;
}

void* Allocate( std::size_t size, const void* caller )
{
   if ( FailsNow( caller ) )
      throw std::bad_alloc();
   if ( void* block = std::malloc( size > 0 ? size : 1 ) )
      return block;
   throw std::bad_alloc();
}

void* AllocateOrNull( std::size_t size, const void* caller ) noexcept
{
   return FailsNow( caller ) ? nullptr : std::malloc( size > 0 ? size : 1 );
}

} // namespace

FailedAllocation::FailedAllocation( long n )
{
   s_armedThread = std::this_thread::get_id();
   s_failed = false;
   s_counted = 0;
   s_countdown = n;
}

FailedAllocation::~FailedAllocation()
{
   s_countdown = 0;
}

bool FailedAllocation::Happened() const
{
   return s_failed;
}

long FailedAllocation::Counted() const
{
   return s_counted;
}

void ForEachFailingAllocation( const std::function<void()>& operation, const std::function<void( bool threw )>& check )
{
   for ( long n = 1;; ++n )
   {
      bool threw = false;
      bool failed = false;
      {
         // The inner scope disarms before check runs, so the check's own allocations never fail.
         FailedAllocation failure( n );
         try
         {
            operation();
         }
         catch ( ... )
         {
            threw = true;
         }
         failed = failure.Happened();
      }
      SCOPED_TRACE( "allocation " + std::to_string( n ) + " failing" );
      check( threw );
      // The loop ends at the first n past the number of counted allocations the operation makes,
      // so an operation making three runs n = 1 to 4, or sooner once a check has failed fatally.
      if ( !failed || ::testing::Test::HasFatalFailure() )
         return;
   }
}

void* operator new( std::size_t size )
{
   // __builtin_return_address(0) is where operator new was called from, the caller IsInQt looks
   // up.
   return Allocate( size, __builtin_return_address( 0 ) );
}

void* operator new[]( std::size_t size )
{
   return Allocate( size, __builtin_return_address( 0 ) );
}

void* operator new( std::size_t size, const std::nothrow_t& ) noexcept
{
   return AllocateOrNull( size, __builtin_return_address( 0 ) );
}

void* operator new[]( std::size_t size, const std::nothrow_t& ) noexcept
{
   return AllocateOrNull( size, __builtin_return_address( 0 ) );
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
