#include "painting/PaintingThreads.h"

#include <algorithm>
#include <chrono>

#include <sched.h>

namespace
{

// How long a helper waits awake for the next job before it sleeps: longer
// than the gap between two runs of a replay.
constexpr std::chrono::microseconds spinTime( 200 );

inline void Pause()
{
#if defined( __x86_64__ ) || defined( __i386__ )
   __builtin_ia32_pause();
#endif
}

} // namespace

int PaintingThreads::AvailableProcessors()
{
   int count = int( std::thread::hardware_concurrency() );
   cpu_set_t set;
   CPU_ZERO( &set );
   if ( sched_getaffinity( 0, sizeof set, &set ) == 0 )
      count = count > 0 ? std::min( count, CPU_COUNT( &set ) ) : CPU_COUNT( &set );
   return std::max( count, 1 );
}

PaintingThreads& PaintingThreads::Shared()
{
   static PaintingThreads threads( AvailableProcessors() );
   return threads;
}

PaintingThreads::PaintingThreads( int threads )
{
   for ( int i = 1; i < threads; ++i )
      m_helpers.emplace_back( [this] { HelperLoop(); } );
}

PaintingThreads::~PaintingThreads()
{
   {
      std::lock_guard lock( m_mutex );
      m_stop = true;
   }
   m_wake.notify_all();
   for ( std::thread& helper : m_helpers )
      helper.join();
}

void PaintingThreads::RunParts( int parts, PartFunction function, const void* work )
{
   if ( m_helpers.empty() || parts <= 1 )
   {
      for ( int part = 0; part < parts; ++part )
         function( work, part );
      return;
   }
   m_function = function;
   m_work = work;
   m_parts = parts;
   m_error = nullptr;
   m_nextPart.store( 0, std::memory_order_relaxed );
   m_checkedOut.store( 0, std::memory_order_relaxed );
   {
      // Under the mutex, so that a helper about to sleep cannot miss it.
      std::lock_guard lock( m_mutex );
      m_generation.fetch_add( 1, std::memory_order_release );
   }
   m_wake.notify_all();
   DoParts();
   // Every helper checks out once it finds no part left; only then may the
   // job change.
   const int helpers = int( m_helpers.size() );
   while ( m_checkedOut.load( std::memory_order_acquire ) < helpers )
      Pause();
   if ( m_error )
      std::rethrow_exception( m_error );
}

void PaintingThreads::DoParts()
{
   for ( int part = m_nextPart.fetch_add( 1, std::memory_order_relaxed ); part < m_parts;
         part = m_nextPart.fetch_add( 1, std::memory_order_relaxed ) )
   {
      try
      {
         m_function( m_work, part );
      }
      catch ( ... )
      {
         std::lock_guard lock( m_errorMutex );
         if ( !m_error )
            m_error = std::current_exception();
      }
   }
}

void PaintingThreads::HelperLoop()
{
   uint64_t seen = 0;
   for ( ;; )
   {
      uint64_t generation = m_generation.load( std::memory_order_acquire );
      const auto sleepAt = std::chrono::steady_clock::now() + spinTime;
      for ( int poll = 1; generation == seen && !m_stop.load( std::memory_order_relaxed ); ++poll )
      {
         if ( poll % 64 == 0 && std::chrono::steady_clock::now() > sleepAt )
            break;
         Pause();
         generation = m_generation.load( std::memory_order_acquire );
      }
      if ( generation == seen )
      {
         std::unique_lock lock( m_mutex );
         m_wake.wait( lock, [&] { return m_stop || m_generation.load( std::memory_order_acquire ) != seen; } );
         if ( m_stop )
            return;
         generation = m_generation.load( std::memory_order_acquire );
      }
      seen = generation;
      DoParts();
      m_checkedOut.fetch_add( 1, std::memory_order_release );
   }
}

namespace
{

thread_local PaintingThreads* t_current = nullptr;

} // namespace

PaintingThreadsScope::PaintingThreadsScope( PaintingThreads& threads ) : m_previous( t_current )
{
   t_current = &threads;
}

PaintingThreadsScope::~PaintingThreadsScope()
{
   t_current = m_previous;
}

PaintingThreads* PaintingThreadsScope::Current()
{
   return t_current;
}
