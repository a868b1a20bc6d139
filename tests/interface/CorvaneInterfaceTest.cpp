// The interface as a whole: launch, cancel, leaving dynamic mode, mask
// notifications and destruction.

#include "interface/InterfaceTestFixture.h"
#include "module/CorvaneProcess.h"
#include "support/TestImages.h"

#include <vector>

namespace test
{
namespace
{

using Requests = std::vector<std::string>;

// Gives Launch a process whose Id differs from the interface's own, so the refusal path can be
// reached; it never makes an instance, as both factory methods return nullptr.
class FakeProcess : public pcl::MetaProcess
{
public:
   pcl::IsoString Id() const override { return "Other"; }
   pcl::ProcessImplementation* Create() const override { return nullptr; }
   pcl::ProcessImplementation* Clone( const pcl::ProcessImplementation& ) const override { return nullptr; }
};

// Builds an owning one-channel float image filled with value, enough for a window that a session
// can begin on when no pixel is checked.
pcl::ImageVariant GreyImage( int width, int height, float value = 0.25f )
{
   return pcl::ImageVariant::Owning( FilledImage<pcl::FloatPixelTraits>( width, height, pcl::ColorSpace::Gray, value ) );
}

// Pins each identity and capability value the interface reports to the host, so any change to one
// of them fails here.
TEST_F( InterfaceTest, IdentifiesAsCorvaneWithItsFeatures )
{
   EXPECT_EQ( ui->Id(), "Corvane" );
   EXPECT_EQ( ui->Process(), TheCorvaneProcess );
   EXPECT_EQ( ui->Features(), 0x8B1u );
   EXPECT_TRUE( ui->IsDynamicInterface() );
   EXPECT_TRUE( ui->WantsMaskNotifications() );
   EXPECT_EQ( ui->Version(), 0x100u );
   EXPECT_TRUE( ui->IsInstanceGenerator() );
   EXPECT_FALSE( ui->DistinguishesTestInstances() );
   EXPECT_TRUE( ui->CanImportInstances() );
   EXPECT_TRUE( ui->EnterDynamicMode() );
}

// Launch is called twice: the second call must hand back the same GUI pointer and the host must
// have seen exactly one "title" request, so the panel and title come only from the first launch.
TEST_F( InterfaceTest, FirstLaunchBuildsThePanelAndSetsTheTitleOnce )
{
   bool dynamic = false;
   unsigned flags = 0;
   EXPECT_TRUE( ui->Launch( *TheCorvaneProcess, nullptr, dynamic, flags ) );
   EXPECT_TRUE( dynamic );
   ASSERT_NE( ui->GUI, nullptr );
   const CorvaneInterface::GUIData* panel = ui->GUI;

   // Reset before the second call, so the check after it proves Launch sets dynamic again on every
   // call and not only when it builds the panel.
   dynamic = false;
   EXPECT_TRUE( ui->Launch( *TheCorvaneProcess, nullptr, dynamic, flags ) );
   EXPECT_TRUE( dynamic );
   EXPECT_EQ( ui->GUI, panel );
   EXPECT_EQ( host.RequestsStartingWith( "title" ), Requests{ "title Corvane v1.0" } );
   EXPECT_EQ( flags, 0u );
}

// Launch for a foreign process still reports dynamic mode and still builds the panel; only its
// return value differs.
TEST_F( InterfaceTest, LaunchForAnotherProcessBuildsThePanelButRefuses )
{
   FakeProcess other;
   bool dynamic = false;
   unsigned flags = 0;
   EXPECT_FALSE( ui->Launch( other, nullptr, dynamic, flags ) );
   EXPECT_TRUE( dynamic );
   EXPECT_NE( ui->GUI, nullptr );
}

// With no session there are no strokes to lose, so Cancel sends the single "cancel" request and no
// question.
TEST_F( InterfaceTest, CancelWithoutStrokesAsksNothing )
{
   ui->Cancel();
   EXPECT_EQ( host.requests, Requests{ "cancel" } );
}

// One recorded stroke is enough to make Cancel ask before it sends "cancel".
TEST_F( InterfaceTest, CancelWithStrokesGoesAheadOnlyOnYes )
{
   TestWindow& window = host.OpenWindow( "Image", GreyImage( 20, 20 ) );
   ui->BeginSession( host.MainViewOf( window ) );
   ui->history.Add( StrokeWithBounds( { 0, 0, 5, 5 } ) );
   const std::string question = "message <p><b>Existing Corvane strokes will be lost</b></p>"
                                "<p>This cannot be undone. Cancel active Corvane session?</p>";

   // answers is the queue the host pops its reply from, and cancelled says whether "cancel" must
   // follow the question.
   struct Case
   {
      std::vector<pcl::StdButton> answers;  // none: the box is dismissed
      bool cancelled;
   };
   // No, a dismissed box (empty queue) and Yes, in that order; only Yes sends "cancel". The stroke
   // and the session survive all three, so the same state carries into each later case.
   for ( const Case& c : { Case{ { pcl::StdButton::No }, false }, Case{ {}, false },
                           Case{ { pcl::StdButton::Yes }, true } } )
   {
      host.requests.clear();
      host.answers.assign( c.answers.begin(), c.answers.end() );
      ui->Cancel();
      Requests expected{ question };
      if ( c.cancelled )
         expected.push_back( "cancel" );
      EXPECT_EQ( host.requests, expected );
      EXPECT_EQ( ui->history.Length(), 1u );
      EXPECT_NE( ui->sessionView, nullptr );
   }
}

TEST_F( InterfaceTest, LeavingDynamicModeWithoutSessionOnlyResetsTheState )
{
   // Every flag, the button and two coordinates are set to nonzero values, so the reset they must
   // return to is observable.
   ui->busy = ui->mouseInside = ui->offsetPending = ui->strokeInProgress = true;
   ui->pressedButton = 1;
   ui->offsetX = ui->cursorY = 3;
   ui->ExitDynamicMode();
   // No session means no target to remove, so the host receives nothing at all.
   EXPECT_TRUE( host.requests.empty() );
   EXPECT_FALSE( ui->busy || ui->mouseInside || ui->offsetPending || ui->strokeInProgress );
   EXPECT_EQ( ui->pressedButton, 0 );
   EXPECT_EQ( ui->offsetX, 0 );
   EXPECT_EQ( ui->cursorY, 0 );
}

// Ending the session on leaving dynamic mode clears sessionView and removes the image's own
// target, which leaves the host with none.
TEST_F( InterfaceTest, LeavingDynamicModeEndsTheSession )
{
   TestWindow& window = host.OpenWindow( "Image", GreyImage( 20, 20 ) );
   ui->BeginSession( host.MainViewOf( window ) );
   host.requests.clear();
   ui->ExitDynamicMode();
   EXPECT_EQ( ui->sessionView, nullptr );
   EXPECT_EQ( host.requests, Requests{ "remove-target Image" } );
   EXPECT_TRUE( host.dynamicTargets.empty() );
}

TEST_F( InterfaceTest, MaskChangesOnOtherWindowsOrWithoutSessionChangeNothing )
{
   TestWindow& image = host.OpenWindow( "Image", GreyImage( 20, 20 ) );
   TestWindow& other = host.OpenWindow( "Other", GreyImage( 20, 20 ) );
   // Before any session these mask calls must do nothing and must not throw.
   ui->MaskUpdated( host.MainViewOf( image ) );
   ui->MaskEnabled( host.MainViewOf( image ) );

   ui->BeginSession( host.MainViewOf( image ) );
   ui->history.Add( StrokeWithBounds( { 0, 0, 5, 5 } ) );
   host.requests.clear();
   // Inside a session, mask changes on a window other than the session's must send nothing and
   // leave both histories untouched.
   ui->MaskUpdated( host.MainViewOf( other ) );
   ui->MaskEnabled( host.MainViewOf( other ) );
   ui->MaskDisabled( host.MainViewOf( other ) );
   EXPECT_TRUE( host.requests.empty() );
   EXPECT_EQ( ui->history.Length(), 1u );
   EXPECT_TRUE( ui->redoHistory.IsEmpty() );
}

TEST_F( InterfaceTest, TheWindowsCurrentMaskIsTheDynamicTarget )
{
   // A mask set, changed or removed during the session: its main view is a
   // target while it is the session window's mask, so the host keeps its
   // pixels as they are.
   TestWindow& image = host.OpenWindow( "Image", GreyImage( 20, 20 ) );
   TestWindow& first = host.OpenWindow( "First", GreyImage( 20, 20 ) );
   TestWindow& second = host.OpenWindow( "Second", GreyImage( 20, 20 ) );
   ui->BeginSession( host.MainViewOf( image ) );
   host.requests.clear();
   // Each row sets the image's mask, then lists the exact requests MaskUpdated must send: first
   // mask added, same mask again (nothing), swap (old removed before new added), and none (old
   // removed).
   const struct
   {
      TestWindow* mask;
      Requests requests;
   } changes[] = {
      { &first, { "add-target First" } },
      { &first, {} },
      { &second, { "remove-target First", "add-target Second" } },
      { nullptr, { "remove-target Second" } },
   };
   for ( const auto& change : changes )
   {
      image.mask = change.mask;
      ui->MaskUpdated( host.MainViewOf( image ) );
      EXPECT_EQ( host.requests, change.requests );
      host.requests.clear();
   }
   // MaskEnabled adds the current mask as a target; EndSession then removes that target before the
   // image's own target, and the expected order checks this.
   image.mask = &second;
   ui->MaskEnabled( host.MainViewOf( image ) );
   ui->EndSession();
   EXPECT_EQ( host.requests, ( Requests{ "add-target Second", "remove-target Second", "remove-target Image" } ) );
   EXPECT_TRUE( host.dynamicTargets.empty() );
}

// Destroying the interface sends no request, so the target added when the session began stays
// registered with the host.
TEST_F( InterfaceTest, DestroyingTheInterfaceLeavesTheSessionsTargets )
{
   TestWindow& window = host.OpenWindow( "Image", GreyImage( 20, 20 ) );
   ui->BeginSession( host.MainViewOf( window ) );
   host.requests.clear();
   ui.reset();
   EXPECT_TRUE( host.requests.empty() );
   EXPECT_EQ( host.dynamicTargets.size(), 1u );
}

} // namespace
} // namespace test
