// Every interactive operation when one of its fallible steps fails: the n-th
// read of an image, the n-th read of an image's size, the n-th allocation,
// for n = 1, 2, ... until the operation completes. After each failure the
// operation has either completed or left the session as it was, with its
// error reported; the tile caches keep what they must; leaving dynamic mode
// gives back the image as it was before the session, and a commit gives the
// replay of the session's new instance. Its own program, because it replaces
// the global allocation functions.

#include "allocation/FailingAllocator.h"
#include "interface/CorvaneInterface.h"
#include "module/CorvaneInstance.h"
#include "module/CorvaneProcess.h"
#include "platform/Error.h"
#include "support/InteractiveTestHost.h"
#include "support/ModuleFixture.h"
#include "support/TestImages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace test
{
namespace
{

constexpr int imageWidth = 150;  // two tile columns
constexpr int imageHeight = 100;

// A sample type and colour model to sweep, with or without a mask.
struct Setting
{
   const char* name;
   pcl::ImageVariant ( *makeImage )();
   bool masked;
};

const Setting settings[] = {
   { "float",
     [] {
        return pcl::ImageVariant::Owning(
           NoiseImage<pcl::FloatPixelTraits>( imageWidth, imageHeight, pcl::ColorSpace::Gray, 0, 5 ) );
     },
     false },
   { "16-bit",
     [] {
        return pcl::ImageVariant::Owning(
           NoiseImage<pcl::UInt16PixelTraits>( imageWidth, imageHeight, pcl::ColorSpace::Gray, 0, 6 ) );
     },
     false },
   { "RGB with a mask",
     [] {
        return pcl::ImageVariant::Owning(
           NoiseImage<pcl::FloatPixelTraits>( imageWidth, imageHeight, pcl::ColorSpace::RGB, 0, 7 ) );
     },
     true },
};

pcl::ImageVariant MaskImage( uint32_t state )
{
   return pcl::ImageVariant::Owning(
      NoiseImage<pcl::UInt8PixelTraits>( imageWidth, imageHeight, pcl::ColorSpace::Gray, 0, state ) );
}

// Every sample of every channel, as bytes.
std::vector<unsigned char> SampleBytes( const pcl::ImageVariant& image )
{
   std::vector<unsigned char> bytes;
   pcl::DispatchImage( *image, [&]<class P>( const pcl::GenericImage<P>& typed ) {
      const size_t planeBytes = typed.NumberOfPixels() * sizeof( typename P::sample );
      for ( int c = 0; c < typed.NumberOfChannels(); ++c )
      {
         const auto* plane = reinterpret_cast<const unsigned char*>( typed.PixelData( c ) );
         bytes.insert( bytes.end(), plane, plane + planeBytes );
      }
   } );
   return bytes;
}

pcl::ImageVariant DeepCopyOf( const pcl::ImageVariant& image )
{
   pcl::ImageVariant copy;
   pcl::DispatchImage( *image, [&]<class P>( const pcl::GenericImage<P>& typed ) {
      copy = pcl::ImageVariant::Owning( DeepCopy( typed ) );
   } );
   return copy;
}

struct StrokeState
{
   BrushSettings brush;
   int32_t offsetX, offsetY;
   std::vector<std::pair<int32_t, int32_t>> points;
   pcl::Rect bounds;

   bool operator==( const StrokeState& other ) const
   {
      return std::memcmp( &brush, &other.brush, sizeof( brush ) ) == 0 && offsetX == other.offsetX
             && offsetY == other.offsetY && points == other.points && bounds == other.bounds;
   }
};

std::vector<StrokeState> StrokesOf( const pcl::Array<StrokeRecord>& strokes )
{
   std::vector<StrokeState> states;
   for ( const StrokeRecord& stroke : strokes )
   {
      StrokeState state{ stroke.brush, stroke.offsetX, stroke.offsetY, {}, stroke.bounds };
      for ( const SequenceEntry& point : stroke.points )
         state.points.emplace_back( point.x, point.y );
      states.push_back( std::move( state ) );
   }
   return states;
}

// What an operation must leave as it was when it fails.
struct SessionState
{
   bool session = false;
   std::vector<unsigned char> pixels;
   std::vector<StrokeState> history, redoHistory;
   std::vector<std::string> targets;  // their ids, sorted
   bool busy = false;
   uint8_t pressedButton = 0;
   bool strokeInProgress = false;

   bool operator==( const SessionState& ) const = default;
};

// The operations under test, and how one that failed may differ from the
// state before it.
enum class Leniency
{
   None,
   // The press ends the stroke whose release was lost, whatever follows.
   EndsUnreleasedStroke,
   // A mask notification cannot take back the host's change of the mask: the
   // window's new mask stays the dynamic target, and the image may show the
   // strokes in part until the next history operation or the commit paints
   // them again.
   MarksSessionStale,
   // The stroke keeps the points the move painted before it failed.
   KeepsPaintedPoints,
   // The strokes of a stale session are painted again under the window's
   // mask first, a step that stands by itself.
   MayRepaintStrokes,
};

class Session;

struct Operation
{
   const char* name;
   void ( *setUp )( Session& );
   void ( *run )( Session& );
   Leniency leniency = Leniency::None;
};

// A fresh interface on a fresh test host, the session window, a mask window
// and another window.
class Session
{
public:
   explicit Session( const Setting& setting )
   {
      InstallCorvaneModuleOnce();
      moduleInterface = TheCorvaneInterface;
      ui = std::make_unique<CorvaneInterface>();
      other = &host.OpenWindow( "Other", setting.makeImage() );
      newMask = &host.OpenWindow( "NewMask", MaskImage( 9 ) );
      if ( setting.masked )
      {
         mask = &host.OpenWindow( "Mask", MaskImage( 8 ) );
      }
      window = &host.OpenWindow( "Image", setting.makeImage() );
      window->mask = mask;
      original = DeepCopyOf( window->mainView.image );
      bool dynamic = false;
      unsigned flags = 0;
      ui->Launch( *TheCorvaneProcess, nullptr, dynamic, flags );
   }

   ~Session()
   {
      ui.reset();
      TheCorvaneInterface = moduleInterface;
   }

   pcl::View View() { return host.MainViewOf( *window ); }

   void Press( double x, double y )
   {
      pcl::View view = View();
      ui->DynamicMousePress( view, { x, y }, pcl::MouseButton::Left, 1, 0 );
   }
   void Move( double x, double y )
   {
      pcl::View view = View();
      ui->DynamicMouseMove( view, { x, y }, 1, 0 );
   }
   void Release()
   {
      pcl::View view = View();
      ui->DynamicMouseRelease( view, { 0, 0 }, pcl::MouseButton::Left, 0, 0 );
   }
   void Drag( const BrushSettings& brush, std::initializer_list<pcl::DPoint> path )
   {
      ui->brush = brush;
      Press( path.begin()->x, path.begin()->y );
      for ( auto p = path.begin() + 1; p != path.end(); ++p )
         Move( p->x, p->y );
      Release();
   }

   SessionState State() const
   {
      SessionState state;
      state.session = ui->sessionView != nullptr;
      state.pixels = SampleBytes( window->mainView.image );
      state.history = StrokesOf( ui->history );
      state.redoHistory = StrokesOf( ui->redoHistory );
      for ( pcl::HostView* target : host.dynamicTargets )
         state.targets.push_back( static_cast<TestView*>( target )->id );
      std::sort( state.targets.begin(), state.targets.end() );
      state.busy = ui->busy;
      state.pressedButton = ui->pressedButton;
      state.strokeInProgress = ui->strokeInProgress;
      return state;
   }

   size_t ReportedErrors() const { return host.RequestsStartingWith( "error" ).size(); }

   InteractiveTestHost host;
   std::unique_ptr<CorvaneInterface> ui;
   TestWindow* window = nullptr;
   TestWindow* mask = nullptr;
   TestWindow* newMask = nullptr;
   TestWindow* other = nullptr;
   pcl::ImageVariant original;
   CorvaneInterface* moduleInterface = nullptr;
};

// A session with three strokes (opaque, translucent, soft), the last undone,
// and a translucent brush for the next one.
void ThreeStrokes( Session& s )
{
   s.Press( 5, 5 );
   s.Drag( Brush( 6, 0.5f, 1.0f, 1 ), { { 20, 20 }, { 60, 30 }, { 140, 40 } } );
   s.Drag( Brush( 5, 0.3f, 0.5f, 0 ), { { 30, 60 }, { 100, 70 } } );
   s.Drag( Brush( 4, 0.8f, 1.0f, 1 ), { { 120, 15 }, { 132, 85 } } );
   s.ui->Undo();
   s.ui->brush = Brush( 7, 0.4f, 0.4f, 1 );
}

void StrokeInProgress( Session& s )
{
   ThreeStrokes( s );
   s.Press( 70, 50 );
}

// The window's mask changes behind the session; the interface has not heard.
void MaskChanged( Session& s )
{
   ThreeStrokes( s );
   s.window->mask = s.newMask;
}

// The interface heard of the new mask, but could not paint the strokes again.
void StaleSession( Session& s )
{
   MaskChanged( s );
   s.host.imageReadsBeforeFailure = 0;  // the mask's image
   pcl::View view = s.View();
   EXPECT_THROW( s.ui->MaskUpdated( view ), pcl::Error );
   s.host.imageReadsBeforeFailure = -1;
   s.host.requests.clear();
}

void Nothing( Session& )
{
}

void YesToTheQuestion( Session& s )
{
   ThreeStrokes( s );
   s.host.answers = { pcl::StdButton::Yes };
}

CorvaneInstance TwoStrokeInstance()
{
   CorvaneInstance instance( TheCorvaneProcess );
   BrushAction opaque, translucent;
   opaque.settings = Brush( 8, 0.5f, 1.0f, 0 );
   translucent.settings = Brush( 5, 0.2f, 0.6f, 1 );
   instance.actions.Add( opaque );
   instance.actions.Add( translucent );
   for ( const SequenceEntry& row : { SequenceEntry{ 0, 30, 30 }, SequenceEntry{ 0, 50, 40 }, SequenceEntry{ 1, 125, 60 },
                                      SequenceEntry{ 1, 131, 62 } } )
      instance.sequence.Add( row );
   return instance;
}

const Operation operations[] = {
   { "press beginning a session", Nothing, []( Session& s ) { s.Press( 40, 40 ); } },
   { "press starting a stroke", ThreeStrokes, []( Session& s ) { s.Press( 126, 50 ); } },
   { "press over a stroke whose release was lost",
     []( Session& s ) {
        StrokeInProgress( s );
        s.Move( 90, 55 );
     },
     []( Session& s ) { s.Press( 100, 20 ); }, Leniency::EndsUnreleasedStroke },
   { "press on another view", StrokeInProgress,
     []( Session& s ) {
        pcl::View view = s.host.MainViewOf( *s.other );
        s.ui->DynamicMousePress( view, { 40, 40 }, pcl::MouseButton::Left, 1, 0 );
     } },
   { "move", StrokeInProgress, []( Session& s ) { s.Move( 132, 90 ); }, Leniency::KeepsPaintedPoints },
   { "release",
     []( Session& s ) {
        StrokeInProgress( s );
        s.Move( 90, 60 );
     },
     []( Session& s ) { s.Release(); } },
   { "undo", ThreeStrokes, []( Session& s ) { s.ui->Undo(); } },
   { "undo all", ThreeStrokes, []( Session& s ) { s.ui->UndoAll(); } },
   { "redo", ThreeStrokes, []( Session& s ) { s.ui->Redo(); } },
   { "redo all", ThreeStrokes, []( Session& s ) { s.ui->RedoAll(); } },
   { "delete", ThreeStrokes, []( Session& s ) { s.ui->DeleteLastStroke(); } },
   { "reset", YesToTheQuestion, []( Session& s ) { s.ui->ResetInstance(); } },
   { "leaving dynamic mode", StrokeInProgress, []( Session& s ) { s.ui->ExitDynamicMode(); } },
   { "import into the session", YesToTheQuestion, []( Session& s ) { s.ui->ImportProcess( TwoStrokeInstance() ); } },
   { "import beginning a session", Nothing, []( Session& s ) { s.ui->ImportProcess( TwoStrokeInstance() ); } },
   { "commit", ThreeStrokes, []( Session& s ) { s.ui->Execute(); } },
   { "new instance dropped on a window", ThreeStrokes,
     []( Session& s ) {
        std::unique_ptr<pcl::ProcessImplementation> instance( s.ui->NewProcess() );
        pcl::View view = s.host.MainViewOf( *s.other );
        instance->ExecuteOn( view );
     } },
   { "mask changed", MaskChanged,
     []( Session& s ) {
        pcl::View view = s.View();
        s.ui->MaskUpdated( view );
     },
     Leniency::MarksSessionStale },
   { "redo in a stale session", StaleSession, []( Session& s ) { s.ui->Redo(); } },
   { "commit of a stale session", StaleSession, []( Session& s ) { s.ui->Execute(); }, Leniency::MayRepaintStrokes },
};

enum class Fault
{
   ImageRead,
   SizeRead,
   Allocation
};

const char* NameOf( Fault fault )
{
   switch ( fault )
   {
   case Fault::ImageRead:
      return "image read";
   case Fault::SizeRead:
      return "size read";
   default:
      return "allocation";
   }
}

// Runs the operation with its n-th fallible step of the kind failing (none
// for n = 0); true when that step was reached. threw tells whether the
// operation threw.
bool RunFailing( Session& s, const Operation& operation, Fault fault, long n, bool& threw )
{
   threw = false;
   std::optional<FailedAllocation> failure;
   switch ( fault )
   {
   case Fault::ImageRead:
      s.host.imageReadsBeforeFailure = int( n ) - 1;
      break;
   case Fault::SizeRead:
      s.host.sizeReadsBeforeFailure = int( n ) - 1;
      break;
   case Fault::Allocation:
      if ( n > 0 )
         failure.emplace( n );
      break;
   }
   try
   {
      operation.run( s );
   }
   catch ( ... )
   {
      threw = true;
   }
   const bool allocationFailed = failure && failure->Happened();
   failure.reset();
   bool reached = false;
   switch ( fault )
   {
   case Fault::ImageRead:
      reached = n > 0 && s.host.imageReadsBeforeFailure < 0;
      break;
   case Fault::SizeRead:
      reached = n > 0 && s.host.sizeReadsBeforeFailure < 0;
      break;
   case Fault::Allocation:
      reached = allocationFailed;
      break;
   }
   s.host.imageReadsBeforeFailure = s.host.sizeReadsBeforeFailure = -1;
   return reached;
}

// What a failed operation may leave besides the state before it.
SessionState LenientBefore( SessionState before, const SessionState& after, const SessionState& state,
                            Leniency leniency )
{
   switch ( leniency )
   {
   case Leniency::EndsUnreleasedStroke:
      before.pressedButton = 0;
      before.strokeInProgress = false;
      break;
   case Leniency::MarksSessionStale:
      before.targets = after.targets;
      before.pixels = state.pixels;
      break;
   default:
      break;
   }
   return before;
}

// A failed move: the newest stroke has the points it had and the first of
// those the move added, and nothing else differs but the pixels.
void ExpectPaintedPointsKept( SessionState state, SessionState before, const SessionState& after )
{
   ASSERT_EQ( state.history.size(), before.history.size() );
   ASSERT_FALSE( state.history.empty() );
   const auto& points = state.history.back().points;
   const auto& all = after.history.back().points;
   EXPECT_GE( points.size(), before.history.back().points.size() );
   EXPECT_LE( points.size(), all.size() );
   EXPECT_TRUE( std::equal( points.begin(), points.end(), all.begin() ) ) << "points the move did not add";
   StrokeRecord probe;
   probe.brush = state.history.back().brush;
   pcl::Rect bounds;
   for ( auto [x, y] : points )
      bounds = bounds.IsEmpty() ? probe.DabRect( At( x, y ) ) : bounds.Union( probe.DabRect( At( x, y ) ) );
   EXPECT_TRUE( bounds == state.history.back().bounds );
   state.history.back().points.clear();
   before.history.back().points.clear();
   state.history.back().bounds = before.history.back().bounds = {};
   state.pixels = before.pixels;
   EXPECT_TRUE( state == before ) << "the failed move changed more than the stroke's points";
}

// The tile caches: both grids over the session image, the snapshot tiles
// empty unless a stroke is in progress, and the image with the saved tiles
// written back is the image before the session.
void ExpectTileCachesSound( Session& s )
{
   CorvaneInterface& ui = *s.ui;
   if ( ui.sessionView == nullptr )
   {
      EXPECT_TRUE( s.host.dynamicTargets.empty() );
      return;
   }
   const int rows = ( imageHeight + 127 ) / 128, cols = ( imageWidth + 127 ) / 128;
   EXPECT_EQ( ui.tiles.Rows(), rows );
   EXPECT_EQ( ui.tiles.Cols(), cols );
   EXPECT_EQ( ui.snapshotTiles.Rows(), rows );
   EXPECT_EQ( ui.snapshotTiles.Cols(), cols );
   EXPECT_TRUE( ui.strokeInProgress || ui.snapshotTiles.IsEmpty() );
   pcl::ImageVariant unpainted = DeepCopyOf( s.window->mainView.image );
   ui.tiles.CopyAllTo( unpainted );
   EXPECT_EQ( SampleBytes( unpainted ), SampleBytes( s.original ) ) << "the saved tiles lost the image before the session";
}

// Leaving dynamic mode gives back the image before the session.
void ExpectLeavingGivesBackTheImage( Session& s )
{
   if ( s.ui->sessionView == nullptr )
      return;
   s.ui->ExitDynamicMode();
   EXPECT_EQ( s.ui->sessionView, nullptr );
   EXPECT_TRUE( s.host.dynamicTargets.empty() );
   EXPECT_EQ( SampleBytes( s.window->mainView.image ), SampleBytes( s.original ) );
}

// The commit gives the replay of the session's new instance on the image
// before the session, under the window's mask.
void ExpectCommitEqualsReplay( Session& s )
{
   if ( s.ui->sessionView == nullptr )
      return;
   std::unique_ptr<pcl::ProcessImplementation> instance( s.ui->NewProcess() );
   TestWindow& replay = s.host.OpenWindow( "Replay", DeepCopyOf( s.original ) );
   replay.mask = s.window->mask;
   replay.maskEnabled = s.window->maskEnabled;
   replay.maskInverted = s.window->maskInverted;
   pcl::View replayView = s.host.MainViewOf( replay );
   instance->ExecuteOn( replayView );
   s.ui->Execute();
   EXPECT_EQ( s.ui->sessionView, nullptr );
   EXPECT_EQ( SampleBytes( s.window->mainView.image ), SampleBytes( replay.mainView.image ) );
}

// The failed checks of the running test so far.
int FailedParts()
{
   const ::testing::TestResult& result = *::testing::UnitTest::GetInstance()->current_test_info()->result();
   int failed = 0;
   for ( int i = 0; i < result.total_part_count(); ++i )
      failed += result.GetTestPartResult( i ).failed() ? 1 : 0;
   return failed;
}

// One operation of one setting with every step of one kind failing in turn.
void Sweep( const Setting& setting, const Operation& operation, Fault fault )
{
   SessionState after, repainted;
   {
      Session reference( setting );
      operation.setUp( reference );
      bool threw = false;
      RunFailing( reference, operation, fault, 0, threw );
      ASSERT_FALSE( threw ) << "the operation fails without a fault";
      after = reference.State();
   }
   if ( operation.leniency == Leniency::MayRepaintStrokes )
   {
      Session reference( setting );
      operation.setUp( reference );
      pcl::View view = reference.View();
      reference.ui->MaskUpdated( view );
      repainted = reference.State();
   }
   const int failedBefore = FailedParts();
   for ( long n = 1;; ++n )
   {
      SCOPED_TRACE( std::string( operation.name ) + ", " + setting.name + ", " + NameOf( fault ) + " "
                    + std::to_string( n ) );
      ASSERT_LT( n, 20000 ) << "the operation never completes";
      Session s( setting );
      operation.setUp( s );
      const SessionState before = s.State();
      const size_t errorsBefore = s.ReportedErrors();
      bool threw = false;
      const bool reached = RunFailing( s, operation, fault, n, threw );
      const SessionState state = s.State();
      if ( !reached )
      {
         EXPECT_FALSE( threw );
         EXPECT_TRUE( state == after ) << "the operation completed differently";
         ExpectTileCachesSound( s );
         ExpectCommitEqualsReplay( s );
         return;
      }
      const bool reported = threw || s.ReportedErrors() > errorsBefore;
      if ( !reported )
         EXPECT_TRUE( state == after ) << "a failure was neither reported nor made good";
      else if ( operation.leniency == Leniency::KeepsPaintedPoints )
         ExpectPaintedPointsKept( state, before, after );
      else
         EXPECT_TRUE( state == after || state == LenientBefore( before, after, state, operation.leniency )
                      || ( operation.leniency == Leniency::MayRepaintStrokes && state == repainted ) )
            << "the failed operation left a state of its own";
      ExpectTileCachesSound( s );
      if ( n % 2 == 1 )
         ExpectLeavingGivesBackTheImage( s );
      else
         ExpectCommitEqualsReplay( s );
      if ( FailedParts() > failedBefore )
         return;  // one failure of a sweep tells enough
   }
}

class InteractiveFailureSweep : public ::testing::TestWithParam<Fault>
{
};

TEST_P( InteractiveFailureSweep, EveryOperationCompletesOrChangesNothing )
{
   for ( const Setting& setting : settings )
      for ( const Operation& operation : operations )
         Sweep( setting, operation, GetParam() );
}

INSTANTIATE_TEST_SUITE_P( Faults, InteractiveFailureSweep,
                          ::testing::Values( Fault::ImageRead, Fault::SizeRead, Fault::Allocation ),
                          []( const ::testing::TestParamInfo<Fault>& info ) {
                             switch ( info.param )
                             {
                             case Fault::ImageRead:
                                return std::string( "ImageReads" );
                             case Fault::SizeRead:
                                return std::string( "SizeReads" );
                             default:
                                return std::string( "Allocations" );
                             }
                          } );

} // namespace
} // namespace test
