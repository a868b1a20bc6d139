/*
 * Tests ExecuteInstance, which replays a stored Corvane painting on a view. Previews are not
 * executed, progress goes through the console's display, failures and aborts restore the image and
 * release the view, undo and redo are exact on every real sample type, and the window's mask
 * decides where paint lands. The fixture sends the console's reports to a RecordingDisplay and
 * builds instances from JSON through StoredPainting and RestoreInstance. Images are compared as
 * raw bytes from SampleBytes, so any change counts.
 */
#include "HostTestImages.h"
#include "LoadedCorvane.h"
#include "core/Console.h"
#include "core/ImageWindow.h"
#include "core/InstanceExecution.h"
#include "core/InstanceStore.h"

#include "platform/Error.h"
#include "platform/View.h"
#include "support/SampleTypeList.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace
{

using corvane_host::Console;
using corvane_host::ExecuteInstance;
using corvane_host::ExecutionResult;
using corvane_host::ImageWindow;
using corvane_host::InstancePointer;

// One status report, with info copied into a string because the string_view passed to Show does
// not own its characters.
struct StatusEventRecord
{
   pcl::StatusEvent event;
   std::string info;
   std::size_t count, total;

   // The defaulted comparison checks all four fields, letting EXPECT_EQ compare whole lists of
   // reports.
   bool operator==( const StatusEventRecord& ) const = default;
};

// Lets gtest print a record in a failure message as {event, "info", count/total}.
void PrintTo( const StatusEventRecord& r, std::ostream* out )
{
   *out << "{" << int( r.event ) << ", \"" << r.info << "\", " << r.count << "/" << r.total << "}";
}

// Keeps every status report the console shows.
class RecordingDisplay : public corvane_host::ProgressDisplay
{
public:
   void Show( pcl::StatusEvent event, std::string_view info, std::size_t count, std::size_t total ) override
   {
      events.push_back( { event, std::string( info ), count, total } );
   }
   // Counts calls, so a test can check that the progress ended once.
   void End() override { ++ends; }

   std::vector<StatusEventRecord> events;
   int ends = 0;
};

// The info text that each report of a sequence run is expected to carry.
const std::string sequenceText = "Executing Corvane sequence";

// Runs run(), which must throw an E with this message.
template <class E, class F>
void ExpectThrowWithMessage( F&& run, const std::string& message, const char* ifNothingThrown )
{
   // Only E is caught; another exception type escapes and fails the test, and a normal return
   // records ifNothingThrown.
   try
   {
      run();
      ADD_FAILURE() << ifNothingThrown;
   }
   catch ( const E& error )
   {
      EXPECT_EQ( error.Message(), message );
   }
}

// A failed execution restores the window's image, releases its view, adds
// nothing to its history and leaves the abort disabled.
void ExpectRestoredAfterFailure( ImageWindow& window, const std::vector<uint8_t>& before )
{
   EXPECT_EQ( SampleBytes( window.Image() ), before );
   EXPECT_FALSE( window.MainView().IsLocked() );
   EXPECT_EQ( window.MainView().History().Length(), 0u );
   EXPECT_FALSE( Console::Instance().IsAbortEnabled() );
}

// A hard white brush of radius 3 at full opacity.
const StoredBrush hardWhite{ 3, "0", "1", 1 };
// The same brush as hardWhite but with color 0.
const StoredBrush hardBlack{ 3, "0", "1", 0 };

class InstanceExecutionTest : public ::testing::Test
{
protected:
   // Each test's reports go to its own display, which starts empty.
   void SetUp() override { Console::Instance().SetDisplay( &display ); }

   void TearDown() override
   {
      Console::Instance().SetDisplay( nullptr );
      // Resets the Ctrl+C that AnAbortRestoresTheImage sets, so it does not carry into later
      // tests.
      Console::Instance().PressCtrlCAtReport( 0 );
   }

   static InstancePointer Painting( const std::vector<StoredDab>& dabs, const std::vector<StoredBrush>& brushes )
   {
      // The JSON from StoredPainting, restored as an instance of the loaded Corvane process.
      return corvane_host::RestoreInstance( LoadedCorvane(), StoredPainting( dabs, brushes ) );
   }

   static ImageWindow BlackFloatWindow( const std::string& id = "image" )
   {
      // 21 x 21 all-zero float samples, so a radius-3 dab at (10, 10) lies wholly inside and
      // anything painted is nonzero.
      return ImageWindow( id, FilledImage<pcl::FloatPixelTraits>( 21, 21, 1, pcl::ColorSpace::Gray, 0.0f ) );
   }

   static float FloatAt( const ImageWindow& window, int x, int y, int c = 0 )
   {
      // The window's image holds float samples here, so it is read as a pcl::Image.
      return static_cast<const pcl::Image&>( window.Image() )( x, y, c );
   }

   RecordingDisplay display;
};

TEST_F( InstanceExecutionTest, APreviewIsNotExecutedAndNothingChanges )
{
   ImageWindow window = BlackFloatWindow();
   corvane_host::View& preview = window.CreatePreview( "preview" );
   const auto before = SampleBytes( preview.Image() );
   InstancePointer instance = Painting( { { 0, 10, 10 } }, { hardWhite } );

   // Not executed and nothing reported: the display gets no events at all.
   EXPECT_EQ( ExecuteInstance( *instance, preview ), ExecutionResult::NotExecuted );
   EXPECT_EQ( SampleBytes( preview.Image() ), before );
   EXPECT_EQ( SampleBytes( window.Image() ), before );
   EXPECT_EQ( preview.History().Length(), 0u );
   EXPECT_FALSE( preview.IsLocked() );
   EXPECT_TRUE( display.events.empty() );
}

TEST_F( InstanceExecutionTest, AnEmptySequenceReportsATotalOfZeroAndChangesNothing )
{
   ImageWindow window( "image", RampImage<pcl::FloatPixelTraits>( 9, 7, 3, pcl::ColorSpace::RGB ) );
   const auto before = SampleBytes( window.Image() );
   InstancePointer instance = Painting( {}, { hardWhite } );

   EXPECT_EQ( ExecuteInstance( *instance, window.MainView() ), ExecutionResult::Executed );
   EXPECT_EQ( SampleBytes( window.Image() ), before );
   // Exactly one report, the initialisation with a total of 0; no Completed report follows.
   EXPECT_EQ( display.events, ( std::vector<StatusEventRecord>{ { pcl::StatusEvent::Initialized, sequenceText, 0, 0 } } ) );
   // The history still gains one entry although the image is unchanged.
   EXPECT_EQ( window.MainView().History().Length(), 1u );
   EXPECT_FALSE( window.MainView().IsLocked() );
}

TEST_F( InstanceExecutionTest, AHardWhiteDabPaintsFullStrengthAtItsCentre )
{
   ImageWindow window = BlackFloatWindow();
   InstancePointer instance = Painting( { { 0, 10, 10 } }, { hardWhite } );

   ASSERT_EQ( ExecuteInstance( *instance, window.MainView() ), ExecutionResult::Executed );
   EXPECT_EQ( FloatAt( window, 10, 10 ), float( 0.99999 ) );
   EXPECT_EQ( FloatAt( window, 0, 0 ), 0.0f );
   // (10, 15) is 5 pixels from the centre, outside the radius of 3.
   EXPECT_EQ( FloatAt( window, 10, 15 ), 0.0f );  // beyond the radius of 3
   EXPECT_EQ( window.MainView().History().ProcessId( 0 ), "Corvane" );
}

TEST_F( InstanceExecutionTest, TheStatusMonitorReachesItsTotal )
{
   ImageWindow window = BlackFloatWindow();
   std::vector<StoredDab> dabs;
   for ( int i = 0; i < 40; ++i )
      dabs.push_back( { uint32_t( i / 10 ), 2 + i % 17, 3 + i / 10 } );
   InstancePointer instance = Painting( dabs, { hardWhite, hardBlack, hardWhite, hardBlack } );

   ASSERT_EQ( ExecuteInstance( *instance, window.MainView() ), ExecutionResult::Executed );
   ASSERT_GE( display.events.size(), 2u );
   // The first report starts at 0 of 40 dabs and the last reaches 40 of 40.
   EXPECT_EQ( display.events.front(), ( StatusEventRecord{ pcl::StatusEvent::Initialized, sequenceText, 0, 40 } ) );
   EXPECT_EQ( display.events.back(), ( StatusEventRecord{ pcl::StatusEvent::Completed, sequenceText, 40, 40 } ) );
   EXPECT_EQ( display.ends, 1 );
}

TEST_F( InstanceExecutionTest, AnInvalidSequenceIndexRestoresTheImageAndReleasesTheView )
{
   // The first run is valid and paints before the second run fails.
   for ( uint32_t badIndex : { 1u, 0xFFFFFFFFu } )
   {
      SCOPED_TRACE( badIndex );
      ImageWindow window = BlackFloatWindow();
      const auto before = SampleBytes( window.Image() );
      // Only one brush is stored, so index 1 is past its end, as is the largest uint32_t.
      InstancePointer bad = Painting( { { 0, 5, 5 }, { badIndex, 15, 15 } }, { hardWhite } );
      ExpectThrowWithMessage<pcl::Error>( [&] { ExecuteInstance( *bad, window.MainView() ); },
                                          "Invalid sequence index", "executed" );
      ExpectRestoredAfterFailure( window, before );

      // The same window accepts a valid run afterwards, which needs the view released by the
      // failure.
      InstancePointer good = Painting( { { 0, 5, 5 } }, { hardWhite } );
      EXPECT_EQ( ExecuteInstance( *good, window.MainView() ), ExecutionResult::Executed );
      EXPECT_EQ( FloatAt( window, 5, 5 ), float( 0.99999 ) );
   }
}

TEST_F( InstanceExecutionTest, AnAbortRestoresTheImage )
{
   // Ctrl+C at the first report (the monitor's initialisation) is answered by
   // the first update, at the last dab; at the second report, by that update.
   for ( std::size_t press : { 1u, 2u } )
   {
      SCOPED_TRACE( press );
      ImageWindow window = BlackFloatWindow();
      const auto before = SampleBytes( window.Image() );
      InstancePointer instance = Painting( { { 0, 5, 5 }, { 0, 8, 8 }, { 0, 11, 11 } }, { hardWhite } );
      // The simulated Ctrl+C fires at the first or the second report.
      Console::Instance().PressCtrlCAtReport( press );
      ExpectThrowWithMessage<pcl::ProcessAborted>( [&] { ExecuteInstance( *instance, window.MainView() ); },
                                                   "Process aborted", "not aborted" );
      ExpectRestoredAfterFailure( window, before );
      // The abort is answered at an update, so the last report seen is Updated.
      EXPECT_EQ( display.events.back().event, pcl::StatusEvent::Updated );
      // Cleared so the next iteration's last report is its own.
      display.events.clear();
   }
}

// A display that fails when the progress starts.
class FailingDisplay : public corvane_host::ProgressDisplay
{
public:
   void Show( pcl::StatusEvent, std::string_view, std::size_t, std::size_t ) override
   {
      // Throws at the first report, before any dab is painted.
      throw pcl::Error( "The display is gone." );
   }
   void End() override {}
};

TEST_F( InstanceExecutionTest, AFailureAsTheProgressStartsLeavesNoCallbackOnTheImage )
{
   FailingDisplay failing;
   Console::Instance().SetDisplay( &failing );
   ImageWindow window = BlackFloatWindow();
   const auto before = SampleBytes( window.Image() );
   InstancePointer instance = Painting( { { 0, 10, 10 } }, { hardWhite } );
   ExpectThrowWithMessage<pcl::Error>( [&] { ExecuteInstance( *instance, window.MainView() ); },
                                       "The display is gone.", "executed" );
   // No status callback remains on the image after the failure.
   EXPECT_EQ( window.Image().Status().Callback(), nullptr );
   ExpectRestoredAfterFailure( window, before );
}

TEST_F( InstanceExecutionTest, ALockedViewIsRefusedBeforeAnythingHappens )
{
   ImageWindow window = BlackFloatWindow();
   // The test itself holds the lock that the execution finds.
   window.MainView().Lock();
   InstancePointer instance = Painting( { { 0, 10, 10 } }, { hardWhite } );
   ExpectThrowWithMessage<pcl::Error>( [&] { ExecuteInstance( *instance, window.MainView() ); },
                                       "The view 'image' is locked: it is in use by another process.",
                                       "executed on a locked view" );
   // Nothing painted and nothing reported: the refusal comes before the progress starts.
   EXPECT_EQ( FloatAt( window, 10, 10 ), 0.0f );
   EXPECT_TRUE( display.events.empty() );
   // Releases the test's own lock.
   window.MainView().Unlock();
}

// The module's own lock of the view fails through the host function, across
// the library boundary, before anything is painted.
TEST_F( InstanceExecutionTest, TheModuleCannotLockALockedView )
{
   ImageWindow window = BlackFloatWindow();
   window.MainView().Lock();
   InstancePointer instance = Painting( { { 0, 10, 10 } }, { hardWhite } );
   // A pcl::View over the host view: ExecuteOn goes through the module, which locks the view
   // through the host function.
   pcl::View handle( &window.MainView() );
   ExpectThrowWithMessage<pcl::Error>( [&] { instance->ExecuteOn( handle ); },
                                       "The view 'image' is locked: it is in use by another process.",
                                       "executed on a locked view" );
   EXPECT_EQ( FloatAt( window, 10, 10 ), 0.0f );
   EXPECT_TRUE( window.MainView().IsLocked() );  // still the other holder's
   window.MainView().Unlock();
}

// --- Undo and redo, on every real sample type -------------------------------

template <class P>
class ExecutionUndoTest : public InstanceExecutionTest
{
};

// The suite runs once for each sample type in test::RealSampleTypes.
TYPED_TEST_SUITE( ExecutionUndoTest, test::RealSampleTypes );

TYPED_TEST( ExecutionUndoTest, UndoAndRedoAreExactAndANewExecutionDropsTheUndone )
{
   // Four channels of differing ramp values, so a wrong channel or pixel in undo shows in the
   // bytes.
   ImageWindow window( "image", RampImage<TypeParam>( 30, 20, 4, pcl::ColorSpace::RGB ) );
   corvane_host::View& view = window.MainView();
   const auto original = SampleBytes( view.Image() );
   // Two brushes, each used by two dabs, with different sizes, softness, opacity and color.
   InstancePointer instance = this->Painting( { { 0, 8, 8 }, { 0, 12, 9 }, { 1, 20, 12 }, { 1, 22, 14 } },
                                              { { 5, "0.5", "0.5", 1 }, { 4, "0.2", "1", 0 } } );

   ASSERT_EQ( ExecuteInstance( *instance, view ), ExecutionResult::Executed );
   const auto painted = SampleBytes( view.Image() );
   ASSERT_NE( painted, original );

   // Undo and redo must give back the exact bytes, also after a second round.
   view.History().Undo( view.Image() );
   EXPECT_EQ( SampleBytes( view.Image() ), original );
   view.History().Redo( view.Image() );
   EXPECT_EQ( SampleBytes( view.Image() ), painted );
   view.History().Undo( view.Image() );
   view.History().Redo( view.Image() );
   EXPECT_EQ( SampleBytes( view.Image() ), painted );

   // Painting twice, undoing once, executing again: the undone one is gone.
   ASSERT_EQ( ExecuteInstance( *instance, view ), ExecutionResult::Executed );
   // The image after two executions, each adding an entry to the history.
   const auto paintedTwice = SampleBytes( view.Image() );
   view.History().Undo( view.Image() );
   EXPECT_EQ( SampleBytes( view.Image() ), painted );
   // Executing after an undo drops the undone entry: the result matches the second painting, the
   // history holds two entries and nothing is left to redo.
   ASSERT_EQ( ExecuteInstance( *instance, view ), ExecutionResult::Executed );
   EXPECT_EQ( SampleBytes( view.Image() ), paintedTwice );
   EXPECT_EQ( view.History().Length(), 2u );
   EXPECT_FALSE( view.History().CanRedo() );
   view.History().Undo( view.Image() );
   view.History().Undo( view.Image() );
   EXPECT_EQ( SampleBytes( view.Image() ), original );
   // Undoing past the start of the history throws.
   EXPECT_THROW( view.History().Undo( view.Image() ), pcl::Error );
}

// --- The window's mask reaches the replay -----------------------------------

class MaskedExecutionTest : public InstanceExecutionTest
{
protected:
   struct MaskSetting
   {
      std::optional<float> fill;  // no mask window when empty
      // Applied to the window even when no mask window is set.
      bool enabled = true;
      bool inverted = false;
   };

   // The image after the hard white dab, painted through the given mask.
   std::vector<uint8_t> PaintedThrough( const MaskSetting& setting ) const
   {
      ImageWindow window( "image", RampImage<pcl::FloatPixelTraits>( 21, 21, 3, pcl::ColorSpace::RGB ) );
      // Declared in this function so the mask window exists throughout the execution.
      std::optional<ImageWindow> mask;
      if ( setting.fill )
      {
         mask.emplace( "mask", FilledImage<pcl::FloatPixelTraits>( 21, 21, 1, pcl::ColorSpace::Gray, *setting.fill ) );
         window.SetMask( *mask );
      }
      // Enable and invert are set even without a mask, so the unmasked cases also cover those
      // flags.
      window.EnableMask( setting.enabled );
      window.InvertMask( setting.inverted );
      InstancePointer instance = Painting( { { 0, 10, 10 } }, { hardWhite } );
      EXPECT_EQ( ExecuteInstance( *instance, window.MainView() ), ExecutionResult::Executed );
      return SampleBytes( window.Image() );
   }

   static std::vector<uint8_t> Unpainted()
   {
      // RampImage fills the same values each time, so a fresh ramp equals the window's image
      // before painting.
      return SampleBytes( *RampImage<pcl::FloatPixelTraits>( 21, 21, 3, pcl::ColorSpace::RGB ) );
   }
};

TEST_F( MaskedExecutionTest, AMaskOfZerosLeavesTheImageUntouched )
{
   // A mask of zeros keeps the dab from changing any sample.
   EXPECT_EQ( PaintedThrough( { 0.0f } ), Unpainted() );
}

TEST_F( MaskedExecutionTest, InvertedAMaskOfZerosPaintsAsAMaskOfOnes )
{
   // Fill 0, enabled and inverted; it must differ from the unpainted ramp and equal painting
   // through a mask of ones.
   const auto inverted = PaintedThrough( { 0.0f, true, true } );
   EXPECT_NE( inverted, Unpainted() );
   EXPECT_EQ( inverted, PaintedThrough( { 1.0f } ) );
}

TEST_F( MaskedExecutionTest, ADisabledMaskIsNotApplied )
{
   const auto unmasked = PaintedThrough( { std::nullopt } );
   EXPECT_NE( unmasked, Unpainted() );
   // A disabled mask of zeros, inverted or not, paints as if there were no mask.
   EXPECT_EQ( PaintedThrough( { 0.0f, false } ), unmasked );
   EXPECT_EQ( PaintedThrough( { 0.0f, false, true } ), unmasked );
}

} // namespace
