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
   if ( m_helpers.empty() || parts <= 1 || uint32_t( parts ) > Claim::maximumParts )
   {
      RunOnCallingThread( parts, function, work );
      return;
   }
   m_function = function;
   m_work = work;
   m_error = nullptr;
   m_partsDone.store( 0, std::memory_order_relaxed );
   Publish( uint32_t( parts ) );
   // The calling thread paints too, and waits only for the parts that
   // helpers took: a helper that is not running leaves its share to others.
   DoParts( Claim::Of( m_claim.load( std::memory_order_relaxed ) ).job );
   WaitForParts( uint32_t( parts ) );
   if ( m_error )
      std::rethrow_exception( m_error );
}

void PaintingThreads::RunOnCallingThread( int parts, PartFunction function, const void* work )
{
   for ( int part = 0; part < parts; ++part )
      function( work, part );
}

void PaintingThreads::Publish( uint32_t parts )
{
   const Claim previous = Claim::Of( m_claim.load( std::memory_order_relaxed ) );
   m_claim.store( Claim{ previous.job + 1, parts, 0 }.Word(), std::memory_order_seq_cst );
   // A helper counts itself sleeping before it checks for a job one last
   // time, so either it sees this job or this sees it sleeping.
   if ( m_sleeping.load( std::memory_order_seq_cst ) > 0 )
   {
      {
         std::lock_guard lock( m_mutex );
      }
      m_wake.notify_all();
   }
}

void PaintingThreads::DoParts( uint32_t job )
{
   uint64_t word = m_claim.load( std::memory_order_acquire );
   for ( ;; )
   {
      const Claim claim = Claim::Of( word );
      if ( claim.job != job || claim.next >= claim.parts )
         return;
      if ( !m_claim.compare_exchange_weak( word, Claim{ claim.job, claim.parts, claim.next + 1 }.Word(),
                                           std::memory_order_acq_rel, std::memory_order_acquire ) )
         continue;
      try
      {
         m_function( m_work, int( claim.next ) );
      }
      catch ( ... )
      {
         std::lock_guard lock( m_errorMutex );
         if ( !m_error )
            m_error = std::current_exception();
      }
      m_partsDone.fetch_add( 1, std::memory_order_acq_rel );
      word = m_claim.load( std::memory_order_acquire );
   }
}

void PaintingThreads::WaitForParts( uint32_t parts ) const
{
   for ( int poll = 1; m_partsDone.load( std::memory_order_acquire ) < parts; ++poll )
      if ( poll % 64 == 0 )
         std::this_thread::yield();
      else
         Pause();
}

uint32_t PaintingThreads::AwaitJob( uint32_t seen )
{
   const auto currentJob = [this] { return Claim::Of( m_claim.load( std::memory_order_acquire ) ).job; };
   const auto sleepAt = std::chrono::steady_clock::now() + spinTime;
   for ( int poll = 1; !m_stop.load( std::memory_order_relaxed ); ++poll )
   {
      if ( currentJob() != seen )
         return currentJob();
      if ( poll % 64 == 0 )
      {
         if ( std::chrono::steady_clock::now() > sleepAt )
            break;
         std::this_thread::yield();
      }
      else
         Pause();
   }
   std::unique_lock lock( m_mutex );
   m_sleeping.fetch_add( 1, std::memory_order_seq_cst );
   m_wake.wait( lock, [&] { return m_stop.load() || currentJob() != seen; } );
   m_sleeping.fetch_sub( 1, std::memory_order_relaxed );
   return currentJob();
}

void PaintingThreads::HelperLoop()
{
   uint32_t seen = Claim::Of( m_claim.load( std::memory_order_acquire ) ).job;
   for ( ;; )
   {
      seen = AwaitJob( seen );
      if ( m_stop.load() )
         return;
      DoParts( seen );
   }
}

namespace
{

// In the static TLS block (initial-exec) rather than one made on first use:
// the module is loaded with dlopen, and LeakSanitizer cannot walk the
// dynamic TLS blocks of such a library on this platform (its tracer
// crashes), while a pointer fits the room the loader keeps for it.
[[gnu::tls_model( "initial-exec" )]] thread_local PaintingThreads* t_current = nullptr;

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
