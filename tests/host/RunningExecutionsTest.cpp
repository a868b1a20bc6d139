// The windows a running execution uses: the one executed on and its mask's
// window, from the start of the execution to its end, however it ends; no
// other execution starts meanwhile, and the observer hears how it ended.

#include "HostTestImages.h"
#include "WritingProcess.h"
#include "core/Console.h"
#include "core/ImageWindow.h"
#include "core/InstanceExecution.h"
#include "core/RunningExecutions.h"

#include <gtest/gtest.h>

#include <new>
#include <optional>
#include <string>
#include <vector>

namespace
{

using corvane_host::ExecuteInstance;
using corvane_host::ExecutionEnd;
using corvane_host::ImageWindow;
using corvane_host::RunningExecutions;

// Builds an 8 × 8 single-channel float window filled with 0 under the given id. The three windows
// below are built alike, so the tests tell them apart only by their role: executed on, attached as
// a mask, or unrelated.
ImageWindow GreyWindow( const std::string& id )
{
   return ImageWindow( id, FilledImage<pcl::FloatPixelTraits>( 8, 8, 1, pcl::ColorSpace::Gray, 0 ) );
}

class RunningExecutionsTest : public ::testing::Test
{
protected:
   RunningExecutionsTest()
   {
      // The mask is attached before any execution, so the tests can check that it counts as in use
      // while an execution runs on the target.
      target.SetMask( mask );
      // The observer is called with a null end as well as with real ends. The fixture records only
      // the real ones, in order, so `ends` lists how each execution ended. The test at the end
      // overrides this observer to throw on the null call, and then the process never runs.
      RunningExecutions::Instance().SetObserver( [this]( corvane_host::View&, const ExecutionEnd* end ) {
         if ( end != nullptr )
            ends.push_back( *end );
      } );
   }
   // RunningExecutions is one shared instance, and the observer captures `this`. It must be
   // cleared before the fixture is destroyed, or a later execution in another test would call into
   // a dead fixture.
   ~RunningExecutionsTest() override { RunningExecutions::Instance().SetObserver( nullptr ); }

   ImageWindow target = GreyWindow( "target" );
   ImageWindow mask = GreyWindow( "mask" );
   ImageWindow other = GreyWindow( "other" );
   std::vector<ExecutionEnd> ends;
};

TEST_F( RunningExecutionsTest, TheWindowAndItsMaskAreInUseWhileTheExecutionRuns )
{
   const RunningExecutions& running = RunningExecutions::Instance();
   // Filled from inside the outer process's write, so it records what is in use during the
   // execution and not before or after it.
   std::vector<bool> used;
   std::optional<std::string> nested;
   // The inner process writes nothing. If it ran, it would still add an entry to `other`'s
   // history, and the check on that history below detects exactly that.
   WritingProcess inner( other.MainView(), []( pcl::AbstractImage& ) {} );
   WritingProcess outer( target.MainView(), [&]( pcl::AbstractImage& ) {
      used = { running.Uses( target ), running.Uses( mask ), running.Uses( other ) };
      try
      {
         // Executing on `other` while `target` runs is refused with a pcl::Error. It is caught
         // here so the outer execution can still complete normally.
         ExecuteInstance( inner, other.MainView() );
      }
      catch ( const pcl::Error& error )
      {
         nested = error.Message();
      }
   } );
   ASSERT_EQ( ExecuteInstance( outer, target.MainView() ), corvane_host::ExecutionResult::Executed );
   // The results are in the order target, mask, other. `other` is neither executed on nor a mask,
   // so it is not in use even while the nested attempt is made.
   EXPECT_EQ( used, ( std::vector<bool>{ true, true, false } ) );
   EXPECT_EQ( nested, "Cannot execute while a process is running on 'target': wait until it ends." );
   EXPECT_EQ( other.MainView().History().Length(), 0u );
   EXPECT_FALSE( running.IsRunning() );
   EXPECT_FALSE( running.Uses( target ) );
   // Only the outer execution reports an end. The refused nested attempt reports none.
   EXPECT_EQ( ends, ( std::vector<ExecutionEnd>{ ExecutionEnd::Completed } ) );
}

TEST_F( RunningExecutionsTest, AFailureAndAnAbortEndTheUse )
{
   // The third argument makes the process throw pcl::Error after its (empty) write. The next
   // process instead throws ProcessAborted from inside the write. Both exceptions leave
   // ExecuteInstance, and each must still release the target and its mask.
   WritingProcess failing( target.MainView(), []( pcl::AbstractImage& ) {}, true );
   EXPECT_THROW( ExecuteInstance( failing, target.MainView() ), pcl::Error );
   WritingProcess aborted( target.MainView(), []( pcl::AbstractImage& ) { throw pcl::ProcessAborted(); } );
   EXPECT_THROW( ExecuteInstance( aborted, target.MainView() ), pcl::ProcessAborted );
   EXPECT_FALSE( RunningExecutions::Instance().Uses( target ) );
   EXPECT_FALSE( RunningExecutions::Instance().Uses( mask ) );
   EXPECT_EQ( ends, ( std::vector<ExecutionEnd>{ ExecutionEnd::Failed, ExecutionEnd::Aborted } ) );
}

// A process that keeps no record of the pixels it changes.
class UnrecordedProcess : public WritingProcess
{
public:
   using WritingProcess::WritingProcess;
   // Returns DefaultMode where WritingProcess returns PixelData, so the host keeps no copy of the
   // pixels it could restore.
   pcl::UndoFlags UndoMode( const pcl::View& ) const override { return pcl::UndoFlag::DefaultMode; }
};

TEST_F( RunningExecutionsTest, AnAbortWithoutARecordLeavesTheImageCountedAsChanged )
{
   UnrecordedProcess aborted( target.MainView(), []( pcl::AbstractImage& ) { throw pcl::ProcessAborted(); } );
   EXPECT_THROW( ExecuteInstance( aborted, target.MainView() ), pcl::ProcessAborted );
   // With no record to restore from, an aborted execution cannot be undone exactly. The image is
   // therefore counted as changed even though the write threw before touching a pixel.
   EXPECT_TRUE( target.MainView().History().IsChangedSinceSaved() );
   EXPECT_FALSE( RunningExecutions::Instance().Uses( target ) );
}

TEST_F( RunningExecutionsTest, AStartThatCannotBeShownLeavesNothingInUse )
{
   // Replaces the fixture's observer for this test only; the fixture's destructor still clears it.
   // Throwing on the null call makes the start itself fail.
   RunningExecutions::Instance().SetObserver( []( corvane_host::View&, const ExecutionEnd* end ) {
      if ( end == nullptr )
         throw std::bad_alloc();
   } );
   bool ran = false;
   WritingProcess process( target.MainView(), [&]( pcl::AbstractImage& ) { ran = true; } );
   // The allocation failure escapes before the process's write is reached, and neither the
   // execution nor the target is left registered as in use.
   EXPECT_THROW( ExecuteInstance( process, target.MainView() ), std::bad_alloc );
   EXPECT_FALSE( ran );
   EXPECT_FALSE( RunningExecutions::Instance().IsRunning() );
   EXPECT_FALSE( RunningExecutions::Instance().Uses( target ) );
}

} // namespace
