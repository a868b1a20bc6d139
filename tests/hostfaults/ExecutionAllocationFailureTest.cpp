// The host's execution of a process when memory runs out part-way: every
// allocation in turn fails. The execution either completes, entering the
// view's history with exact undo and redo, or fails with the image and the
// history as they were. Its own program, because it replaces the global
// allocation functions.

#include "allocation/FailingAllocator.h"
#include "core/ImageWindow.h"
#include "core/InstanceExecution.h"
#include "host/HostTestImages.h"
#include "host/WritingProcess.h"

#include <gtest/gtest.h>

#include <new>

namespace
{

using corvane_host::ExecuteInstance;
using corvane_host::ImageWindow;

void WriteTwoTiles( pcl::AbstractImage& image )
{
   auto& typed = static_cast<pcl::Image&>( image );
   typed( 3, 3, 0 ) = 1.0f;
   typed( 100, 70, 2 ) = 0.5f;
}

TEST( ExecutionAllocationFailure, AnExecutionCompletesOrLeavesImageAndHistoryAsTheyWere )
{
   for ( long failing = 1;; ++failing )
   {
      SCOPED_TRACE( failing );
      ImageWindow window( "image", RampImage<pcl::FloatPixelTraits>( 150, 90, 3, pcl::ColorSpace::RGB ) );
      corvane_host::View& view = window.MainView();
      const auto original = SampleBytes( view.Image() );
      WritingProcess earlier( view, []( pcl::AbstractImage& image ) { static_cast<pcl::Image&>( image ).Fill( 0.25f ); } );
      ExecuteInstance( earlier, view );
      const auto before = SampleBytes( view.Image() );

      WritingProcess process( view, WriteTwoTiles );
      bool failed = false;
      bool allocationFailed = false;
      {
         const FailedAllocation failure( failing );
         try
         {
            ExecuteInstance( process, view );
         }
         catch ( const std::bad_alloc& )
         {
            failed = true;
         }
         allocationFailed = failure.Happened();
      }

      if ( failed )
      {
         EXPECT_EQ( SampleBytes( view.Image() ), before );
         EXPECT_EQ( view.History().Length(), 1u );
      }
      else
      {
         const auto after = SampleBytes( view.Image() );
         EXPECT_NE( after, before );
         ASSERT_EQ( view.History().Length(), 2u );
         view.History().Undo( view.Image() );
         EXPECT_EQ( SampleBytes( view.Image() ), before );
         view.History().Redo( view.Image() );
         EXPECT_EQ( SampleBytes( view.Image() ), after );
      }
      view.History().Undo( view.Image() );
      if ( !failed )
         view.History().Undo( view.Image() );
      EXPECT_EQ( SampleBytes( view.Image() ), original );
      if ( !allocationFailed )
         break;  // the execution made fewer allocations: each has failed once
   }
}

} // namespace
