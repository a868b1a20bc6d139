#pragma once

// The module's painting threads: a small pool that splits the painting of
// dabs into bands of rows (WindowBands.h) between the calling thread and
// helpers, for the batch road. Each call returns once every band is done.
// Helpers spin for a short while after a job, so that the next one finds
// them awake, then sleep.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

class PaintingThreads
{
public:
   // The pool shared by the process, sized to the processors this process
   // may run on (hardware threads, limited by its affinity).
   static PaintingThreads& Shared();

   // The processors this process may run on, at least 1.
   static int AvailableProcessors();

   explicit PaintingThreads( int threads );
   ~PaintingThreads();
   PaintingThreads( const PaintingThreads& ) = delete;
   PaintingThreads& operator=( const PaintingThreads& ) = delete;

   // Threads that paint, the calling one included.
   int Threads() const { return int( m_helpers.size() ) + 1; }

   // Calls work(part) for every part in [0, parts), spread over the threads,
   // and returns once every part is done. An exception thrown by a part is
   // rethrown here (the first one). Not reentrant: one caller at a time.
   template <class Work>
   void Run( int parts, const Work& work )
   {
      RunParts( parts, &CallWork<Work>, &work );
   }

private:
   using PartFunction = void ( * )( const void* work, int part );

   template <class Work>
   static void CallWork( const void* work, int part )
   {
      ( *static_cast<const Work*>( work ) )( part );
   }

   // The job's number, its number of parts and the next part to hand out,
   // in one word, so that a thread claims a part of the job it read and of
   // no other.
   struct Claim
   {
      uint32_t job;
      uint32_t parts;
      uint32_t next;

      static constexpr int partBits = 16;
      static constexpr uint32_t maximumParts = ( uint32_t( 1 ) << partBits ) - 1;

      static Claim Of( uint64_t word )
      {
         return { uint32_t( word >> 2 * partBits ), uint32_t( word >> partBits ) & maximumParts,
                  uint32_t( word ) & maximumParts };
      }
      uint64_t Word() const { return uint64_t( job ) << 2 * partBits | uint64_t( parts ) << partBits | next; }
   };

   void RunParts( int parts, PartFunction function, const void* work );
   void RunOnCallingThread( int parts, PartFunction function, const void* work );
   void Publish( uint32_t parts );
   void DoParts( uint32_t job );
   void WaitForParts( uint32_t parts ) const;
   void HelperLoop();
   uint32_t AwaitJob( uint32_t seen );

   std::vector<std::thread> m_helpers;
   std::mutex m_mutex;
   std::condition_variable m_wake;
   std::atomic<int> m_sleeping{ 0 };
   std::atomic<bool> m_stop{ false };

   // The current job. A thread reads m_function and m_work only once it has
   // claimed one of the job's parts; the caller writes them only once every
   // part of the previous job is done, before it publishes the new job.
   std::atomic<uint64_t> m_claim{ 0 };
   std::atomic<uint32_t> m_partsDone{ 0 };
   PartFunction m_function = nullptr;
   const void* m_work = nullptr;
   std::exception_ptr m_error;
   std::mutex m_errorMutex;
};

// The threads on which the calling thread paints while the scope lasts;
// without a scope every dab is painted on the calling thread alone.
class PaintingThreadsScope
{
public:
   explicit PaintingThreadsScope( PaintingThreads& threads );
   ~PaintingThreadsScope();
   PaintingThreadsScope( const PaintingThreadsScope& ) = delete;
   PaintingThreadsScope& operator=( const PaintingThreadsScope& ) = delete;

   // The threads of the innermost scope on this thread, or null.
   static PaintingThreads* Current();

private:
   PaintingThreads* m_previous;
};
