// The host's launch of an instance on an image window, reached the way the
// module reaches it: through the platform's ProcessImplementation::LaunchOn
// and the host function it resolves.

#include "HostTestImages.h"
#include "core/DynamicTargets.h"
#include "core/ImageWindow.h"
#include "interactive/InterfaceDispatch.h"
#include "interactive/Workspace.h"

#include "platform/Error.h"
#include "platform/ImageWindow.h"
#include "platform/ProcessImplementation.h"
#include "platform/View.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{

using corvane_host::ImageWindow;
using corvane_host::Workspace;

// An instance that records its executions and fills the view's image with a
// value; what it refuses, declines or throws is set per test.
class ProbeInstance : public pcl::ProcessImplementation
{
public:
   ProbeInstance() : pcl::ProcessImplementation( nullptr ) {}

   bool CanExecuteOn( const pcl::View&, pcl::String& whyNot ) const override
   {
      whyNot = pcl::String( refusal.c_str() );
      return refusal.empty();
   }

   pcl::UndoFlags UndoMode( const pcl::View& ) const override { return pcl::UndoFlag::PixelData; }

   bool ExecuteOn( pcl::View& view ) override
   {
      ++executions;
      executedOn = view.Handle();
      auto& image = static_cast<pcl::Image&>( static_cast<corvane_host::View*>( view.Handle() )->Image() );
      image.Fill( 0.75f );
      if ( !failure.empty() )
         throw pcl::Error( failure );
      return !declines;
   }

   std::string refusal;
   std::string failure;
   bool declines = false;
   int executions = 0;
   pcl::HostView* executedOn = nullptr;
};

class LaunchOnTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      corvane_host::BindHostPlatform();
      window = &Workspace::Instance().Open(
         "image", RampImage<pcl::FloatPixelTraits>( 12, 9, 1, pcl::ColorSpace::Gray ) );
      original = SampleBytes( window->Image() );
   }

   void TearDown() override
   {
      corvane_host::DynamicTargets::Instance().Remove( window->MainView() );
      window->MainView().Unlock();
      Workspace::Instance().CloseAll();
   }

   bool Launch() { return probe.LaunchOn( pcl::ImageWindow( window ) ); }

   ImageWindow* window = nullptr;
   std::vector<uint8_t> original;
   ProbeInstance probe;
};

// The window's current view is a preview: the launch still runs on the main
// view, the given object itself, and the history can undo and redo it.
TEST_F( LaunchOnTest, TheVeryInstanceRunsOnTheMainViewAndEntersItsHistory )
{
   window->SelectView( window->CreatePreview( "preview" ) );

   ASSERT_TRUE( Launch() );
   EXPECT_EQ( probe.executions, 1 );
   EXPECT_EQ( probe.executedOn, &window->MainView() );
   const auto painted = SampleBytes( window->Image() );
   ASSERT_NE( painted, original );
   ASSERT_EQ( window->MainView().History().Length(), 1u );

   Workspace::Instance().Undo( *window );
   EXPECT_EQ( SampleBytes( window->Image() ), original );
   Workspace::Instance().Redo( *window );
   EXPECT_EQ( SampleBytes( window->Image() ), painted );
}

TEST_F( LaunchOnTest, ADeclinedExecutionIsFalseAndLeavesNoHistory )
{
   probe.declines = true;
   EXPECT_FALSE( Launch() );
   EXPECT_EQ( window->MainView().History().Length(), 0u );
}

// Refusals and failures reach the caller as errors; the image is as it was
// and nothing enters the history.
TEST_F( LaunchOnTest, RefusalsAndFailuresAreThrownToTheCaller )
{
   struct Case
   {
      const char* name;
      std::function<void( ProbeInstance&, ImageWindow& )> arrange;
      std::string message;
   };
   const Case cases[] = {
      { "the instance refuses the view", []( ProbeInstance& p, ImageWindow& ) { p.refusal = "Not on this view."; },
        "Not on this view." },
      { "the execution fails", []( ProbeInstance& p, ImageWindow& ) { p.failure = "The probe failed."; },
        "The probe failed." },
      { "the view is locked", []( ProbeInstance&, ImageWindow& w ) { w.MainView().Lock(); },
        "The view 'image' is locked: it is in use by another process." },
      { "the view is a dynamic target",
        []( ProbeInstance&, ImageWindow& w ) { corvane_host::DynamicTargets::Instance().Add( w.MainView() ); },
        "Cannot execute: the view 'image' is in use by an interface in dynamic mode." },
   };
   for ( const Case& c : cases )
   {
      SCOPED_TRACE( c.name );
      TearDown();
      SetUp();
      ProbeInstance instance;
      c.arrange( instance, *window );
      try
      {
         instance.LaunchOn( pcl::ImageWindow( window ) );
         ADD_FAILURE() << "launched";
      }
      catch ( const pcl::Error& error )
      {
         EXPECT_EQ( error.Message(), c.message );
      }
      EXPECT_EQ( SampleBytes( window->Image() ), original );
      EXPECT_EQ( window->MainView().History().Length(), 0u );
   }
}

} // namespace
