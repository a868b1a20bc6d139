// Recording strokes with the mouse: sessions begun by the first press, dabs
// along the line walk with the brush's spacing, and the failures a press can
// meet.

#include "interface/InterfaceTestFixture.h"
#include "module/CorvaneInstance.h"
#include "platform/Error.h"
#include "support/TestImages.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

namespace test
{
namespace
{

using Requests = std::vector<std::string>;
using Points = std::vector<std::pair<int, int>>;

pcl::ImageVariant GreyImage( int width, int height, float value = 0.25f )
{
   return pcl::ImageVariant::Owning( FilledImage<pcl::FloatPixelTraits>( width, height, pcl::ColorSpace::Gray, value ) );
}

// Each test opens a 400 x 300 grey window named "Image" and drives `ui` through mouse calls on its
// main view. Only the reference to that window is kept.
class StrokeRecordingTest : public InterfaceTest
{
protected:
   StrokeRecordingTest() : window( host.OpenWindow( "Image", GreyImage( 400, 300 ) ) ) {}

   // The cast holds because GreyImage made a float image.
   pcl::Image& Pixels() { return static_cast<pcl::Image&>( *window.mainView.image ); }
   pcl::View Main() { return host.MainViewOf( window ); }

   // The button is passed both as the button and as the mask of held buttons, with no modifiers.
   // On a main view the first press opens a session and the next press paints, as the first test
   // shows.
   void Press( double x, double y, int button = pcl::MouseButton::Left )
   {
      pcl::View view = Main();
      ui->DynamicMousePress( view, { x, y }, button, unsigned( button ), 0 );
   }
   void Move( double x, double y )
   {
      pcl::View view = Main();
      ui->DynamicMouseMove( view, { x, y }, pcl::MouseButton::Left, 0 );
   }
   void Release()
   {
      pcl::View view = Main();
      // The release position is (0, 0); no test here depends on where the mouse was released.
      ui->DynamicMouseRelease( view, { 0, 0 }, pcl::MouseButton::Left, 0, 0 );
   }

   // The newest stroke's points, relative to its first.
   Points RelativePoints() const
   {
      // Reads the last stroke through a const view of the history so the const subscript is used.
      // History must not be empty, or Length() - 1 wraps around.
      const StrokeRecord& stroke = std::as_const( ui->history )[ui->history.Length() - 1];
      Points points;
      for ( const SequenceEntry& p : stroke.points )
         points.push_back( { p.x - stroke.points[0].x, p.y - stroke.points[0].y } );
      return points;
   }

   TestWindow& window;
};

// The first press only opens the session, so the history is empty and the pixel is still 0.25. The
// second press records a stroke and paints a dab. For size 5 at (100, 100) the redrawn area runs
// from 100 - 5 = 95 to 100 + 5 + 1 = 106, the same rule that StrokeBounds checks.
TEST_F( StrokeRecordingTest, TheFirstPressBeginsASessionAndTheSecondPaints )
{
   ui->brush = HardBrush( 5, 1.0f, 1 );
   Press( 100, 100 );
   ASSERT_NE( ui->sessionView, nullptr );
   EXPECT_TRUE( ui->mouseInside );
   EXPECT_EQ( ui->pressedButton, 0 );
   EXPECT_TRUE( ui->history.IsEmpty() );
   EXPECT_EQ( Pixels()( 100, 100 ), 0.25f );

   Press( 100, 100 );
   EXPECT_EQ( ui->history.Length(), 1u );
   EXPECT_TRUE( ui->strokeInProgress );
   EXPECT_EQ( Pixels()( 100, 100 ), 0.99999f );
   EXPECT_FALSE( host.RequestsStartingWith( "regenerate Image 95 95 106 106" ).empty() );
   Release();
   EXPECT_FALSE( ui->strokeInProgress );
   // Ending the stroke sends exactly one broadcast.
   EXPECT_EQ( host.RequestsStartingWith( "broadcast" ).size(), 1u );
}

TEST_F( StrokeRecordingTest, PressesThatChangeNothing )
{
   TestView& preview = host.AddPreview( window, "Image/Preview" );
   pcl::View previewView = host.ViewOf( preview );
   try
   {
      // Called directly because Press always targets the main view.
      ui->DynamicMousePress( previewView, { 1, 1 }, pcl::MouseButton::Left, 1, 0 );
      ADD_FAILURE() << "a press on a preview began a session";
   }
   catch ( const pcl::Error& error )
   {
      EXPECT_EQ( error.Message(), "<p>Corvane cannot run on previews. Please select a main view.</p>" );
   }
   EXPECT_EQ( ui->sessionView, nullptr );
   EXPECT_EQ( ui->pressedButton, 0 );

   Press( 10, 10, pcl::MouseButton::Right );
   EXPECT_EQ( ui->sessionView, nullptr );
   // While busy, even a left press on the main view opens no session.
   ui->busy = true;
   Press( 10, 10 );
   EXPECT_EQ( ui->sessionView, nullptr );
}

TEST_F( StrokeRecordingTest, MovesAddPointsAlongTheLineWalkWithTheBrushSpacing )
{
   struct Case
   {
      BrushSettings brush;
      std::vector<std::pair<double, double>> moves;  // from the press at (100, 100)
      Points expected;
   };
   // The walk starts at the stroke's last recorded point, not at the last cursor position. In the
   // second case, the move to 160 records 125 and 150. The move to 185 then walks on from 150 and
   // records 175, giving (75, 0); walking from 160 would have given 185. A brush of size 75 spaces
   // points 25 apart. In the last case the move truncates to (100, 100), so no point is added.
   const Case cases[] = {
      { Brush( 75, 0.5f, 1.0f ), { { 200, 100 } }, { { 0, 0 }, { 25, 0 }, { 50, 0 }, { 75, 0 }, { 100, 0 } } },
      { Brush( 75, 0.5f, 1.0f ), { { 160, 100 }, { 185, 100 } }, { { 0, 0 }, { 25, 0 }, { 50, 0 }, { 75, 0 } } },
      { Brush( 10, 0.5f, 0.5f ), { { 103, 101 } }, { { 0, 0 }, { 1, 0 }, { 2, 1 }, { 3, 1 } } },
      { Brush( 2, 0.5f, 1.0f ), { { 103, 101 } }, { { 0, 0 }, { 1, 0 }, { 2, 1 }, { 3, 1 } } },
      { Brush( 2, 0.5f, 1.0f ), { { 102, 102 } }, { { 0, 0 }, { 1, 1 }, { 2, 2 } } },
      { Brush( 2, 0.5f, 1.0f ), { { 100.9, 100.2 } }, { { 0, 0 } } },
   };
   for ( const Case& c : cases )
   {
      // Ending the session makes the next Press open a new one and the Press after it begin the
      // stroke, so every case starts from the same state.
      ui->EndSession();
      ui->brush = c.brush;
      Press( 100, 100 );
      Press( 100, 100 );
      for ( const auto& [x, y] : c.moves )
         Move( x, y );
      EXPECT_EQ( RelativePoints(), c.expected ) << "size " << c.brush.size;
      Release();
   }
}

// The line walk as the step-by-step algorithm gives it, the points relative
// to the start.
Points StepByStepWalk( int dx, int dy, int spacing )
{
   // This is the reference walk: Bresenham along the major axis. When |dx| equals |dy|, y is the
   // major axis. The start point is never emitted, and a point is emitted only once the major-axis
   // distance from the last emitted point reaches `spacing`, so with a spacing of 1 or less every
   // step is emitted.
   const int ax = std::abs( dx ), ay = std::abs( dy ), sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
   const bool xMajor = ax > ay;
   int x = 0, y = 0, ex = 0, ey = 0;
   int e = xMajor ? 2 * ay - ax : 2 * ax - ay;
   Points points;
   while ( xMajor ? x != dx : y != dy )
   {
      int& major = xMajor ? x : y;
      int& minor = xMajor ? y : x;
      major += xMajor ? sx : sy;
      if ( e >= 0 )
      {
         minor += xMajor ? sy : sx;
         e -= 2 * ( xMajor ? ax : ay );
      }
      e += 2 * ( xMajor ? ay : ax );
      // With spacing 2 and dx = 5, points come at 2 and 4. The end point 5 is not emitted, because
      // it lies only 1 past the last point.
      if ( std::abs( xMajor ? x - ex : y - ey ) >= spacing )
      {
         points.push_back( { x, y } );
         ex = x;
         ey = y;
      }
   }
   return points;
}

// Walk seeds the history with a single stroke holding the one point (x, y), runs AddStrokeSegment,
// and returns the points it added relative to the seed. The subtraction is done in int64 so that
// starts near the int32 limits do not overflow.
class LineWalkTest : public StrokeRecordingTest
{
protected:
   // The points the walk adds to a stroke whose last point is (x, y),
   // relative to that point.
   std::vector<std::pair<int64_t, int64_t>> Walk( int32_t x, int32_t y, int dx, int dy, int spacing )
   {
      ui->history.Clear();
      ui->history.Add( StrokeRecord( pcl::View::Null(), Brush( 3, 0.5f, 1.0f ), 0, 0 ) );
      ui->history[0].points.Add( At( x, y ) );
      ui->AddStrokeSegment( dx, dy, spacing );
      std::vector<std::pair<int64_t, int64_t>> points;
      for ( const SequenceEntry& p : std::as_const( ui->history )[0].points )
         points.push_back( { int64_t( p.x ) - x, int64_t( p.y ) - y } );
      // Drops the seed point so that only the walk's own points are compared.
      points.erase( points.begin() );
      return points;
   }
};

TEST_F( LineWalkTest, TheWalkGivesThePointsOfTheStepByStepWalk )
{
   // Exhaustively checks small walks, including zero-length walks and zero or negative spacing.
   for ( int dx = -9; dx <= 9; ++dx )
      for ( int dy = -9; dy <= 9; ++dy )
         for ( int spacing = -1; spacing <= 4; ++spacing )
         {
            std::vector<std::pair<int64_t, int64_t>> expected;
            for ( auto [x, y] : StepByStepWalk( dx, dy, spacing ) )
               expected.push_back( { x, y } );
            EXPECT_EQ( Walk( 100, 100, dx, dy, spacing ), expected ) << dx << ", " << dy << " every " << spacing;
         }
}

// Walks across the whole int32 range: no arithmetic overflows, and only the
// emitted points cost.
TEST_F( LineWalkTest, FarWalks )
{
   struct Case
   {
      int32_t x, y;
      int dx, dy, spacing;
      std::vector<std::pair<int64_t, int64_t>> expected;
   };
   // First case: from (MAX, MAX) by (MIN, MIN) with spacing MAX, the major distance reaches the
   // spacing after 2147483647 steps. The one remaining step is 1 past that point, so only one
   // point is added. In the third case, spacing 2^30 gives points at -2^30 and -2^31 along x.
   const Case cases[] = {
      { INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN, INT32_MAX, { { -INT64_C( 2147483647 ), -INT64_C( 2147483647 ) } } },
      { 0, 0, INT32_MAX, INT32_MAX - 1, INT32_MAX, { { INT32_MAX, INT32_MAX - 1 } } },
      { INT32_MAX, 0, INT32_MIN, 5, 1 << 30, { { -( INT64_C( 1 ) << 30 ), 3 }, { -( INT64_C( 1 ) << 31 ), 5 } } },
      { 0, INT32_MIN, -7, INT32_MAX, 1 << 30, { { -4, INT64_C( 1 ) << 30 } } },
   };
   for ( const Case& c : cases )
      EXPECT_EQ( Walk( c.x, c.y, c.dx, c.dy, c.spacing ), c.expected ) << c.dx << ", " << c.dy;
}

TEST_F( StrokeRecordingTest, AMoveOntoTheLastPointAddsNothingAndRepaintsNothing )
{
   ui->brush = HardBrush( 3, 1.0f, 1 );
   Press( 50, 50 );
   Press( 50, 50 );
   // Clears earlier requests so that only requests caused by the move are checked.
   host.requests.clear();
   // The move truncates to (50, 50), which is already the last point.
   Move( 50.5, 50.5 );
   EXPECT_EQ( ui->history[0].points.Length(), 1u );
   EXPECT_TRUE( host.RequestsStartingWith( "regenerate" ).empty() );
}

TEST_F( StrokeRecordingTest, CursorPositionsTruncateTowardZero )
{
   ui->brush = HardBrush( 1, 1.0f, 1 );
   Press( 5, 5 );
   // Truncation toward zero sends both -0.7 and 0.7 to 0; rounding down would have sent -0.7 to
   // -1.
   for ( double x : { -0.7, 0.7 } )
   {
      Press( x, x );
      const SequenceEntry& first = std::as_const( ui->history )[ui->history.Length() - 1].points[0];
      EXPECT_EQ( first.x, 0 );
      EXPECT_EQ( first.y, 0 );
      Release();
   }
}

TEST_F( StrokeRecordingTest, PointsOutsideTheImageAreRecordedAndPaintNothing )
{
   ui->brush = HardBrush( 2, 1.0f, 1 );  // spacing 0: every pixel of the walk
   Press( 398, 10 );
   Press( 398, 10 );
   Move( 410, 10 );
   Release();
   // Every pixel from 398 to 410 gives 13 points. The bounds are 398 - 2 = 396 to 410 + 2 + 1 =
   // 413 across, and 10 - 2 = 8 to 10 + 2 + 1 = 13 down.
   EXPECT_EQ( ui->history[0].points.Length(), 13u );
   EXPECT_EQ( ui->history[0].bounds, ( pcl::Rect{ 396, 8, 413, 13 } ) );
   // Only tile column 3 of row 0 is saved; points outside the image save no tiles.
   for ( int col = 0; col < ui->tiles.Cols(); ++col )
      EXPECT_EQ( ui->tiles.IsSaved( 0, col ), col == 3 ) << col;
   EXPECT_EQ( Pixels()( 399, 10 ), 0.99999f );
}

TEST_F( StrokeRecordingTest, StrokeBounds )
{
   StrokeRecord stroke( pcl::View::Null(), Brush( 5, 0.5f, 1.0f ), 0, 0 );
   stroke.UpdateBounds();
   // With no points, the bounds are the empty rectangle.
   EXPECT_EQ( stroke.bounds, ( pcl::Rect{ 0, 0, 0, 0 } ) );
   stroke.points.Add( At( 10, 20 ) );
   stroke.UpdateBounds();
   // Size 5 at (10, 20) gives (10 - 5, 20 - 5, 10 + 5 + 1, 20 + 5 + 1).
   EXPECT_EQ( stroke.bounds, ( pcl::Rect{ 5, 15, 16, 26 } ) );
}

TEST_F( StrokeRecordingTest, StrokesFromAnotherViewShareOneDynamicTarget )
{
   TestWindow& source = host.OpenWindow( "Source", GreyImage( 10, 10 ) );
   {
      // Two constructions and one copy from the same view share one target, counted 3. Only one
      // add-target request is sent, and one remove-target request follows once all three leave
      // scope.
      StrokeRecord first( host.MainViewOf( source ), Brush( 3, 0.5f, 1.0f ), 0, 0 );
      const StrokeRecord copy = first;
      StrokeRecord second( host.MainViewOf( source ), Brush( 4, 0.5f, 1.0f ), 0, 0 );
      EXPECT_EQ( first.targetView, second.targetView );
      ASSERT_NE( first.targetView, nullptr );
      EXPECT_EQ( first.targetView->count, 3 );
      EXPECT_EQ( host.requests, Requests{ "add-target Source" } );
   }
   EXPECT_EQ( host.requests, ( Requests{ "add-target Source", "remove-target Source" } ) );
   EXPECT_EQ( StrokeRecord( pcl::View::Null(), Brush( 3, 0.5f, 1.0f ), 0, 0 ).targetView, nullptr );
}

TEST_F( StrokeRecordingTest, AHistoryKeyEndsTheDrag )
{
   ui->brush = HardBrush( 3, 1.0f, 1 );
   Press( 50, 50 );
   Press( 50, 50 );
   Move( 60, 50 );
   Release();
   // The session is still open, so this single press begins a second stroke at once.
   Press( 100, 100 );  // a second stroke, still held
   pcl::View view = Main();
   // The key press undoes the held stroke: afterwards only the first stroke, with its 11 points
   // from 50 to 60, remains, and the drag is over.
   EXPECT_TRUE( ui->DynamicKeyPress( view, 0x5A, pcl::KeyModifier::Control ) );
   EXPECT_EQ( ui->pressedButton, 0 );
   EXPECT_FALSE( ui->strokeInProgress );
   const pcl::Image afterUndo = DeepCopy( Pixels() );
   Move( 150, 100 );
   EXPECT_EQ( ui->history.Length(), 1u );
   EXPECT_EQ( ui->history[0].points.Length(), 11u );
   EXPECT_TRUE( SamePixels( Pixels(), afterUndo ) );
}

// Aborts at the first step of the image's status monitor.
struct AbortAtOnce : pcl::StatusCallback
{
   // Returning true asks the monitor to abort, so the first progress step throws.
   bool Updated( const pcl::StatusMonitor& ) override { return true; }
};

TEST_F( StrokeRecordingTest, AStrokeWhoseStartFailedLeavesNothingBehind )
{
   ui->brush = HardBrush( 3, 1.0f, 1 );
   Press( 50, 50 );
   Press( 50, 50 );
   Release();
   pcl::View view = Main();
   // The undo turns the finished stroke into a redo entry, so the test can see that the failed
   // press keeps it.
   ui->DynamicKeyPress( view, 0x5A, pcl::KeyModifier::Control );  // undone: a redo entry
   const pcl::Image before = DeepCopy( Pixels() );
   host.requests.clear();

   AbortAtOnce abort;
   Pixels().Status().SetCallback( &abort );
   // A count of 1 makes the first dab's progress step reach the callback.
   Pixels().Status().Initialize( "", 1 );  // the first dab completes it
   Press( 80, 80 );
   Pixels().Status().SetCallback( nullptr );
   EXPECT_TRUE( ui->history.IsEmpty() );
   EXPECT_EQ( ui->redoHistory.Length(), 1u );
   EXPECT_EQ( ui->pressedButton, 0 );
   EXPECT_FALSE( ui->strokeInProgress );
   EXPECT_TRUE( SamePixels( Pixels(), before ) );
   EXPECT_TRUE( host.RequestsStartingWith( "error" ).empty() );  // an abort is not shown

   // After the failed start, a new press records its stroke normally.
   Press( 80, 80 );  // the next stroke paints from the right source
   EXPECT_EQ( ui->history.Length(), 1u );
}

TEST_F( StrokeRecordingTest, APressOnAnotherViewChangesNothing )
{
   TestWindow& other = host.OpenWindow( "Other", GreyImage( 50, 50 ) );
   pcl::View otherView = host.MainViewOf( other );
   ui->brush = HardBrush( 3, 1.0f, 1 );
   Press( 50, 50 );
   Press( 50, 50 );
   Move( 60, 50 );
   Release();
   const pcl::Image finished = DeepCopy( Pixels() );

   // Between strokes: the next move on the session view extends nothing.
   ui->DynamicMousePress( otherView, { 10, 10 }, pcl::MouseButton::Left, 1, 0 );
   EXPECT_EQ( ui->pressedButton, 0 );
   Move( 90, 50 );
   EXPECT_EQ( ui->history[0].points.Length(), 11u );
   EXPECT_TRUE( SamePixels( Pixels(), finished ) );

   // During a stroke: the stroke goes on.
   Press( 100, 100 );
   // During a stroke, the press on another view is ignored and the held button stays.
   ui->DynamicMousePress( otherView, { 10, 10 }, pcl::MouseButton::Left, 1, 0 );
   EXPECT_EQ( ui->pressedButton, pcl::MouseButton::Left );
   EXPECT_TRUE( ui->strokeInProgress );
   Move( 103, 100 );
   EXPECT_EQ( RelativePoints(), ( Points{ { 0, 0 }, { 1, 0 }, { 2, 0 }, { 3, 0 } } ) );
   EXPECT_TRUE( SamePixels( static_cast<const pcl::Image&>( *other.mainView.image ),
                            FilledImage<pcl::FloatPixelTraits>( 50, 50, pcl::ColorSpace::Gray, 0.25f ) ) );
}

TEST_F( StrokeRecordingTest, APressAfterALostReleaseEndsTheStrokeFirst )
{
   // Two translucent strokes, the release of the first lost; the image must
   // equal the replay of the session's instance, each stroke blending from
   // the image before it.
   const pcl::Image original = DeepCopy( Pixels() );
   ui->brush = Brush( 6, 0.5f, 0.5f, 1 );
   // The first press opens the session, the next two presses each begin a stroke, and the second
   // of them ends the first stroke because its release was never seen.
   Press( 5, 5 );
   Press( 40, 40 );
   Move( 80, 45 );
   Press( 60, 30 );
   Move( 62, 80 );
   Release();
   EXPECT_EQ( ui->history.Length(), 2u );

   std::unique_ptr<pcl::ProcessImplementation> instance( ui->NewProcess() );
   TestWindow& replay = host.OpenWindow( "Replay", pcl::ImageVariant::Owning( DeepCopy( original ) ) );
   pcl::View replayView = host.MainViewOf( replay );
   // Replaying the session's instance on a copy of the original image must reproduce the painted
   // pixels exactly.
   instance->ExecuteOn( replayView );
   EXPECT_TRUE( SamePixels( Pixels(), static_cast<const pcl::Image&>( *replay.mainView.image ) ) );
}

TEST_F( StrokeRecordingTest, AStrokeWhoseStartFailedGivesBackOnlyItsOwnArea )
{
   // A translucent stroke whose release was lost, then a press whose first
   // dab is aborted: the first stroke stays painted.
   ui->brush = Brush( 6, 0.5f, 0.5f, 1 );
   Press( 5, 5 );
   Press( 40, 40 );
   Move( 120, 40 );
   const pcl::Image painted = DeepCopy( Pixels() );

   AbortAtOnce abort;
   Pixels().Status().SetCallback( &abort );
   Pixels().Status().Initialize( "", 1 );
   // The aborted press first ends the unreleased stroke, then gives back only the area of its own
   // stroke, so the first stroke stays in the history and in the pixels.
   Press( 80, 40 );
   Pixels().Status().SetCallback( nullptr );
   EXPECT_EQ( ui->history.Length(), 1u );
   EXPECT_FALSE( ui->strokeInProgress );
   EXPECT_TRUE( SamePixels( Pixels(), painted ) );
}

} // namespace
} // namespace test
