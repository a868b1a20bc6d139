#include "painting/PaintingThreads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

namespace
{

// Every part runs exactly once, on pools of one thread and more threads
// than parts, job after job.
TEST( PaintingThreads, RunsEveryPartOnce )
{
   for ( int threads : { 1, 2, 4, 9 } )
   {
      PaintingThreads pool( threads );
      EXPECT_EQ( pool.Threads(), threads );
      for ( int parts : { 0, 1, 3, 8, 40 } )
         for ( int job = 0; job < 20; ++job )
         {
            std::vector<std::atomic<int>> runs( static_cast<size_t>( parts ) );
            pool.Run( parts, [&]( int part ) { runs[size_t( part )].fetch_add( 1 ); } );
            for ( int part = 0; part < parts; ++part )
               ASSERT_EQ( runs[size_t( part )].load(), 1 ) << threads << " threads, " << parts << " parts";
         }
   }
}

// An exception thrown by a part reaches the caller once every part is done,
// and the pool goes on working.
TEST( PaintingThreads, PassesAnExceptionToTheCaller )
{
   PaintingThreads pool( 3 );
   std::atomic<int> done{ 0 };
   EXPECT_THROW( pool.Run( 6,
                           [&]( int part ) {
                              done.fetch_add( 1 );
                              if ( part == 4 )
                                 throw std::runtime_error( "part 4" );
                           } ),
                 std::runtime_error );
   EXPECT_EQ( done.load(), 6 );
   std::atomic<int> after{ 0 };
   pool.Run( 5, [&]( int ) { after.fetch_add( 1 ); } );
   EXPECT_EQ( after.load(), 5 );
}

TEST( PaintingThreads, ScopeNestsAndRestores )
{
   EXPECT_EQ( PaintingThreadsScope::Current(), nullptr );
   PaintingThreads outer( 1 ), inner( 1 );
   {
      const PaintingThreadsScope a( outer );
      {
         const PaintingThreadsScope b( inner );
         EXPECT_EQ( PaintingThreadsScope::Current(), &inner );
      }
      EXPECT_EQ( PaintingThreadsScope::Current(), &outer );
   }
   EXPECT_EQ( PaintingThreadsScope::Current(), nullptr );
   EXPECT_GE( PaintingThreads::AvailableProcessors(), 1 );
}

} // namespace
