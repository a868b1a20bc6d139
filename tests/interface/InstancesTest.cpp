// Instances of the interface: generation from the history, import into a
// session with scaling, and the commit with its live execution.

#include "interface/InterfaceTestFixture.h"
#include "module/CorvaneInstance.h"
#include "module/CorvaneProcess.h"
#include "painting/DabPainter.h"
#include "platform/Error.h"
#include "support/TestImages.h"

#include <climits>
#include <memory>
#include <utility>
#include <vector>

namespace test
{
namespace
{

using Requests = std::vector<std::string>;
using Points = std::vector<std::pair<int, int>>;

// Compared verbatim with the host's request log, so the message sent by import and reset must
// match this text exactly.
const std::string resetQuestion = "message <p><b>Existing Corvane strokes will be lost</b></p>"
                                  "<p>This cannot be undone. Reset current Corvane session?</p>";

// Builds an owning RGB float noise image; start is passed on to NoiseImage, and tests pass
// different values for different images.
pcl::ImageVariant NoiseFloat( int width, int height, uint32_t start = 3 )
{
   return pcl::ImageVariant::Owning( NoiseImage<pcl::FloatPixelTraits>( width, height, pcl::ColorSpace::RGB, 0, start ) );
}

// Builds a history record tied to no view; UpdateBounds runs after every point is added, so bounds
// covers all of them and stays empty when points is empty.
StrokeRecord Stroke( const BrushSettings& brush, int offsetX, int offsetY, const Points& points )
{
   StrokeRecord stroke( pcl::View::Null(), brush, offsetX, offsetY );
   for ( auto [x, y] : points )
      stroke.points.Add( At( x, y ) );
   stroke.UpdateBounds();
   return stroke;
}

// Assembles an instance as an import would receive it: reference size, brush actions, and sequence
// rows that name their action by index.
CorvaneInstance Instance( int referenceWidth, int referenceHeight, const std::vector<BrushAction>& actions,
                          const std::vector<SequenceEntry>& rows )
{
   CorvaneInstance instance( TheCorvaneProcess );
   instance.referenceWidth = referenceWidth;
   instance.referenceHeight = referenceHeight;
   for ( const BrushAction& action : actions )
      instance.actions.Add( action );
   for ( const SequenceEntry& row : rows )
      instance.sequence.Add( row );
   return instance;
}

// The anchor is the stroke's first point minus its offset; import recovers the offset as the first
// row minus the anchor, e.g. row (1,1) with anchor (-4,6) gives (5,-5).
BrushAction Action( int size, int anchorX = 0, int anchorY = 0, float opacity = 1.0f )
{
   BrushAction action;
   action.anchorX = anchorX;
   action.anchorY = anchorY;
   action.settings = Brush( size, 0.5f, opacity );
   return action;
}

// Flattens a stroke's points to (x,y) pairs, so EXPECT_EQ can compare them and print them.
Points PointsOf( const StrokeRecord& stroke )
{
   Points points;
   for ( const SequenceEntry& p : stroke.points )
      points.push_back( { p.x, p.y } );
   return points;
}

class InstancesTest : public InterfaceTest
{
protected:
   // Casts to the float pcl::Image, which holds only because every window in these tests is built
   // by NoiseFloat.
   pcl::Image& Pixels( TestWindow& window ) { return static_cast<pcl::Image&>( *window.mainView.image ); }
   // std::as_const selects the history's const indexing.
   const StrokeRecord& StrokeAt( size_t i ) const { return std::as_const( ui->history )[i]; }
};

// Without a session, generation writes no actions and a zero reference size but still copies both
// cursor colours.
TEST_F( InstancesTest, GenerationWritesOneBrushRowPerStrokeAndOneSequenceRowPerPoint )
{
   CorvaneInstance instance( TheCorvaneProcess );
   ui->cursorColor = 0xFF102030u;
   ui->cursorColor2 = 0xFF405060u;
   ui->GenerateInstance( instance );
   EXPECT_TRUE( instance.actions.IsEmpty() );
   EXPECT_EQ( instance.referenceWidth, 0 );
   EXPECT_EQ( instance.cursorColor, 0xFF102030u );
   EXPECT_EQ( instance.secondCursorColor, 0xFF405060u );

   TestWindow& window = host.OpenWindow( "Image", NoiseFloat( 300, 200 ) );
   ui->BeginSession( host.MainViewOf( window ) );
   // With a session but no strokes, the reference size is the session image's 300x200.
   ui->GenerateInstance( instance );
   EXPECT_EQ( instance.referenceWidth, 300 );
   EXPECT_EQ( instance.referenceHeight, 200 );

   // First point (120,80) minus offset (20,-5) gives anchor (100,85).
   ui->history.Add( Stroke( Brush( 5, 0.5f, 1.0f ), 20, -5, { { 120, 80 }, { 121, 80 }, { 122, 81 } } ) );
   ui->history.Add( Stroke( Brush( 7, 0.2f, 0.5f, 0 ), 0, 0, { { 3, 4 }, { 5, 6 } } ) );
   // A stroke with no points gets anchor 0 and adds no rows, so the rows are 3+2+0 = 5 with action
   // indices 0,0,0,1,1.
   ui->history.Add( Stroke( Brush( 9, 0.5f, 1.0f ), 2, 2, {} ) );
   ui->GenerateInstance( instance );
   ASSERT_EQ( instance.actions.Length(), 3u );
   EXPECT_EQ( instance.actions[0].anchorX, 100 );
   EXPECT_EQ( instance.actions[0].anchorY, 85 );
   EXPECT_EQ( instance.actions[1].settings.opacity, 0.5f );
   EXPECT_EQ( instance.actions[2].anchorX, 0 );  // no first point
   std::vector<uint32_t> indices;
   for ( const SequenceEntry& row : std::as_const( instance.sequence ) )
      indices.push_back( row.actionIndex );
   EXPECT_EQ( indices, ( std::vector<uint32_t>{ 0, 0, 0, 1, 1 } ) );
   EXPECT_EQ( std::as_const( instance.sequence )[2].x, 122 );
   // A generated instance is never live; the commit test sees live set on the instance it
   // launches.
   EXPECT_FALSE( instance.live );

   // NewProcess returns a new CorvaneInstance generated from the same history, owned here by the
   // unique_ptr.
   std::unique_ptr<pcl::ProcessImplementation> made( ui->NewProcess() );
   auto* generated = dynamic_cast<CorvaneInstance*>( made.get() );
   ASSERT_NE( generated, nullptr );
   EXPECT_EQ( generated->sequence.Length(), 5u );
}

// Only a CorvaneInstance validates, and its success leaves whyNot untouched; a foreign instance is
// rejected with a message, and importing it throws before any session starts, even with a window
// open.
TEST_F( InstancesTest, OnlyCorvaneInstancesAreAccepted )
{
   struct Other : pcl::ProcessImplementation
   {
      Other() : pcl::ProcessImplementation( nullptr ) {}
   } other;
   pcl::String whyNot = "unchanged";
   EXPECT_TRUE( ui->RequiresInstanceValidation() );
   EXPECT_TRUE( ui->ValidateProcess( CorvaneInstance( TheCorvaneProcess ), whyNot ) );
   EXPECT_TRUE( whyNot == "unchanged" );
   EXPECT_FALSE( ui->ValidateProcess( other, whyNot ) );
   EXPECT_TRUE( whyNot == "Not a Corvane instance." );
   host.OpenWindow( "Image", NoiseFloat( 10, 10 ) );
   EXPECT_THROW( ui->ImportProcess( other ), pcl::Error );
   EXPECT_EQ( ui->sessionView, nullptr );
}

TEST_F( InstancesTest, ImportScalesToTheSessionViewRoundingTiesToEven )
{
   // Each case lists the reference size, the image size, one action with its rows, then the size,
   // points and offset expected after scaling.
   struct Case
   {
      int referenceWidth, referenceHeight, imageWidth, imageHeight;
      BrushAction action;
      Points rows;
      int size;
      Points points;
      std::pair<int, int> offset;
   };
   // Scaling is image/reference per axis. 0x0 means unchanged, offset (3-1,5-1)=(2,4). 50x50 to
   // 100x200 is x2,y4: size 10*4=40, point (6,20). 200x400 to 100x200 halves: size 2.5 to 2,
   // (2.5,3.5) to (2,4), (3.5,2.5) to (4,2). 1x1 is x100,y200: size 3*200=600, coordinates clamped
   // to INT_MAX and INT_MIN.
   const Case cases[] = {
      { 0, 0, 100, 200, Action( 10, 1, 1 ), { { 3, 5 } }, 10, { { 3, 5 } }, { 2, 4 } },
      { 50, 50, 100, 200, Action( 10, 1, 1 ), { { 3, 5 } }, 40, { { 6, 20 } }, { 4, 16 } },
      { 200, 400, 100, 200, Action( 5 ), { { 5, 7 }, { 7, 5 } }, 2, { { 2, 4 }, { 4, 2 } }, { 2, 4 } },
      { 1, 1, 100, 200, Action( 3 ), { { INT_MAX / 2, -INT_MAX / 2 } }, 600, { { INT_MAX, INT_MIN } },
        { INT_MAX, INT_MIN } },
   };
   for ( const Case& c : cases )
   {
      // Each case ends the previous session, so the import begins a new one on the window just
      // opened, as the sessionView check requires.
      ui->EndSession();
      TestWindow& window = host.OpenWindow( "Image", NoiseFloat( c.imageWidth, c.imageHeight ) );
      std::vector<SequenceEntry> rows;
      for ( auto [x, y] : c.rows )
         rows.push_back( SequenceEntry{ 0, x, y } );
      EXPECT_TRUE( ui->ImportProcess( Instance( c.referenceWidth, c.referenceHeight, { c.action }, rows ) ) );
      ASSERT_EQ( ui->history.Length(), 1u );
      EXPECT_TRUE( *ui->sessionView == host.MainViewOf( window ) );
      EXPECT_EQ( StrokeAt( 0 ).brush.size, c.size );
      EXPECT_EQ( PointsOf( StrokeAt( 0 ) ), c.points );
      EXPECT_EQ( ( std::pair{ StrokeAt( 0 ).offsetX, StrokeAt( 0 ).offsetY } ), c.offset );
      // The import also leaves an offset pending and makes the imported stroke's size the current
      // brush size.
      EXPECT_TRUE( ui->offsetPending );
      EXPECT_EQ( ui->brush.size, c.size );
   }
}

TEST_F( InstancesTest, ImportGivesEachStrokeItsRowsAndDropsRowsOfNoStroke )
{
   host.OpenWindow( "Image", NoiseFloat( 100, 100 ) );
   // Rows go to their action's stroke in order: action 0 gets (1,1),(3,3), action 1 gets (2,2),
   // action 2 gets none, and the row naming action 7 is dropped, as no such action exists.
   const CorvaneInstance instance = Instance( 0, 0, { Action( 2, -4, 6 ), Action( 3 ), Action( 4 ) },
                                              { { 0, 1, 1 }, { 1, 2, 2 }, { 0, 3, 3 }, { 7, 4, 4 } } );
   EXPECT_TRUE( ui->ImportProcess( instance ) );
   ASSERT_EQ( ui->history.Length(), 3u );
   EXPECT_EQ( PointsOf( StrokeAt( 0 ) ), ( Points{ { 1, 1 }, { 3, 3 } } ) );
   EXPECT_EQ( ( std::pair{ StrokeAt( 0 ).offsetX, StrokeAt( 0 ).offsetY } ), ( std::pair{ 5, -5 } ) );  // its first row's
   EXPECT_EQ( PointsOf( StrokeAt( 1 ) ), ( Points{ { 2, 2 } } ) );
   EXPECT_TRUE( StrokeAt( 2 ).points.IsEmpty() );
   // The stroke with no rows keeps its empty points and an empty bounds.
   EXPECT_EQ( StrokeAt( 2 ).bounds, ( pcl::Rect{} ) );
}

TEST_F( InstancesTest, ImportIntoASessionWithStrokesAsksFirst )
{
   TestWindow& window = host.OpenWindow( "Image", NoiseFloat( 100, 100 ) );
   const pcl::Image original = DeepCopy( Pixels( window ) );
   // An import into a session with no strokes paints at once without asking.
   ASSERT_TRUE( ui->ImportProcess( Instance( 0, 0, { Action( 4 ) }, { { 0, 20, 20 } } ) ) );
   const pcl::Image painted = DeepCopy( Pixels( window ) );
   const BrushSettings brushBefore = ui->brush;

   host.requests.clear();
   host.answers = { pcl::StdButton::No };
   CorvaneInstance other = Instance( 0, 0, { Action( 6 ) }, { { 0, 60, 60 } } );
   other.cursorColor = 0xFF000000u;
   // With a stroke present the host is asked first; No leaves history, pixels, brush size and
   // cursor colour as they were, ignoring the refused instance's colour.
   EXPECT_FALSE( ui->ImportProcess( other ) );
   EXPECT_EQ( host.requests, Requests{ resetQuestion } );
   EXPECT_EQ( ui->history.Length(), 1u );
   EXPECT_TRUE( SamePixels( Pixels( window ), painted ) );
   EXPECT_EQ( ui->brush.size, brushBefore.size );
   EXPECT_EQ( ui->cursorColor, 0xFFE0E0E0u );

   host.answers = { pcl::StdButton::Yes };
   // Yes undoes the earlier stroke before painting the new one, so (20,20) reads the original
   // value again.
   EXPECT_TRUE( ui->ImportProcess( other ) );
   EXPECT_EQ( PointsOf( StrokeAt( 0 ) ), ( Points{ { 60, 60 } } ) );
   EXPECT_EQ( ui->cursorColor, 0xFF000000u );
   EXPECT_EQ( Pixels( window )( 20, 20, 0 ), original( 20, 20, 0 ) );  // the first import is gone

   // An empty history with undone strokes: reset without asking.
   ui->Undo();
   host.requests.clear();
   // With nothing to lose, reset clears the redo history and restores the original pixels and
   // cursor colour without a question.
   ui->ResetInstance();
   EXPECT_TRUE( host.RequestsStartingWith( "message" ).empty() );
   EXPECT_TRUE( ui->redoHistory.IsEmpty() );
   EXPECT_TRUE( SamePixels( Pixels( window ), original ) );
   EXPECT_EQ( ui->cursorColor, 0xFFE0E0E0u );
}

TEST_F( InstancesTest, ImportWithoutAnyImageWindowStartsNoSession )
{
   // The unary + turns each captureless lambda into a function pointer, so both share one type in
   // the initializer list.
   for ( auto import : { +[]( CorvaneInterface& ui ) { ui.ImportProcess( CorvaneInstance( TheCorvaneProcess ) ); },
                         +[]( CorvaneInterface& ui ) { ui.ResetInstance(); } } )
   {
      try
      {
         import( *ui );
         ADD_FAILURE() << "imported without a window";
      }
      catch ( const pcl::Error& error )
      {
         // Import and reset both need an image window; without one each throws this message and no
         // session is left.
         EXPECT_EQ( error.Message(), "An active image window is required to apply a Corvane process instance." );
      }
      EXPECT_EQ( ui->sessionView, nullptr );
   }
   TestWindow& window = host.OpenWindow( "Image", NoiseFloat( 10, 10 ) );
   // With a window, reset begins an empty session on it.
   ui->ResetInstance();
   ASSERT_NE( ui->sessionView, nullptr );
   EXPECT_TRUE( *ui->sessionView == host.MainViewOf( window ) );
   EXPECT_TRUE( ui->history.IsEmpty() );
}

TEST_F( InstancesTest, AFailedReadEndsTheSessionAndPassesTheErrorOn )
{
   host.OpenWindow( "Image", NoiseFloat( 100, 100 ) );
   host.sizeReadsBeforeFailure = 0;  // the session begins; reading the size for the scale fails
   // The failure happens after the session began, yet ImportProcess ends it before passing the
   // error on: no view, no strokes, no targets.
   EXPECT_THROW( ui->ImportProcess( Instance( 10, 10, { Action( 4 ) }, { { 0, 5, 5 } } ) ), pcl::Error );
   host.sizeReadsBeforeFailure = -1;
   EXPECT_EQ( ui->sessionView, nullptr );
   EXPECT_TRUE( ui->history.IsEmpty() );
   EXPECT_TRUE( host.dynamicTargets.empty() );
}

TEST_F( InstancesTest, AnImportedTranslucentStrokePaintsFromTheImageBeforeIt )
{
   TestWindow& window = host.OpenWindow( "Image", NoiseFloat( 120, 100, 9 ) );
   const pcl::Image original = DeepCopy( Pixels( window ) );
   ASSERT_TRUE( ui->ImportProcess( Instance( 0, 0, { Action( 8 ) }, { { 0, 30, 30 }, { 0, 40, 35 } } ) ) );
   // Yes answers the reset question, so the first import is undone and the second paints on the
   // original image.
   host.answers = { pcl::StdButton::Yes };
   const std::vector<SequenceEntry> rows{ { 0, 35, 30 }, { 0, 36, 31 }, { 0, 37, 32 }, { 1, 50, 50 } };
   ASSERT_TRUE( ui->ImportProcess( Instance( 0, 0, { Action( 9, 0, 0, 0.4f ), Action( 5 ) }, rows ) ) );

   // The second route: the same dabs on the original image, the translucent
   // ones from a copy of it.
   pcl::ImageVariant expected = pcl::ImageVariant::Owning( DeepCopy( original ) );
   const pcl::ImageVariant before = pcl::ImageVariant::Owning( DeepCopy( original ) );
   // The three 0.4-opacity dabs all read from before, a fixed copy, so overlapping dabs do not
   // compound; the opaque dab reads from expected, the result so far.
   for ( size_t i = 0; i < 3; ++i )
      PaintDab( expected, before, pcl::ImageVariant(), false, Brush( 9, 0.5f, 0.4f ), rows[i], {} );
   PaintDab( expected, expected, pcl::ImageVariant(), false, Brush( 5, 0.5f, 1.0f ), rows[3], {} );
   EXPECT_TRUE( SamePixels( Pixels( window ), static_cast<const pcl::Image&>( *expected ) ) );
}

TEST_F( InstancesTest, GeneratedThenImportedGivesBackTheSameStrokesAndPixels )
{
   TestWindow& window = host.OpenWindow( "Image", NoiseFloat( 150, 120, 4 ) );
   const pcl::Image original = DeepCopy( Pixels( window ) );
   pcl::View view = host.MainViewOf( window );
   // Pressed at (1,1) before drawing; no stroke from it appears among the compared points.
   ui->DynamicMousePress( view, { 1, 1 }, 1, 1, 0 );
   for ( const auto& [brush, from, to] : { std::tuple{ Brush( 6, 0.5f, 1.0f ), pcl::DPoint{ 20, 20 }, pcl::DPoint{ 90, 60 } },
                                           std::tuple{ Brush( 4, 0.3f, 0.5f, 0 ), pcl::DPoint{ 30, 70 }, pcl::DPoint{ 80, 20 } } } )
   {
      ui->brush = brush;
      ui->DynamicMousePress( view, from, 1, 1, 0 );
      ui->DynamicMouseMove( view, to, 1, 0 );
      ui->DynamicMouseRelease( view, to, 1, 0, 0 );
   }
   const pcl::Image painted = DeepCopy( Pixels( window ) );
   // The instance is generated before the reset, so it carries every stroke drawn.
   std::unique_ptr<pcl::ProcessImplementation> instance( ui->NewProcess() );
   std::vector<Points> strokes;
   for ( const StrokeRecord& stroke : std::as_const( ui->history ) )
      strokes.push_back( PointsOf( stroke ) );

   host.answers = { pcl::StdButton::Yes };
   // Reset must restore the original pixels before the import, so the final match shows the import
   // alone repaints them.
   ui->ResetInstance();
   EXPECT_TRUE( SamePixels( Pixels( window ), original ) );
   ASSERT_TRUE( ui->ImportProcess( *instance ) );
   EXPECT_TRUE( SamePixels( Pixels( window ), painted ) );
   ASSERT_EQ( ui->history.Length(), strokes.size() );
   for ( size_t i = 0; i < strokes.size(); ++i )
      EXPECT_EQ( PointsOf( StrokeAt( i ) ), strokes[i] );
}

TEST_F( InstancesTest, TheCommitHandsThePaintingToTheHost )
{
   // No session: Execute neither throws nor sends a request.
   ui->Execute();  // no session: nothing
   EXPECT_TRUE( host.requests.empty() );

   TestWindow& window = host.OpenWindow( "Image", NoiseFloat( 300, 200 ) );
   TestWindow& mask = host.OpenWindow( "Mask", NoiseFloat( 300, 200 ) );
   // A mask that is set but disabled.
   window.mask = &mask;
   window.maskEnabled = false;
   host.activeWindow = &window;
   ASSERT_TRUE( ui->ImportProcess( Instance( 0, 0, { Action( 20 ) }, { { 0, 100, 100 }, { 0, 200, 150 } } ) ) );
   const pcl::Image painted = DeepCopy( Pixels( window ) );

   bool unpaintedWhenLaunched = false;
   // At launch the session's painting must already be removed, the instance live and no target
   // registered; running the instance then repaints what the session showed.
   host.launch = [&]( pcl::ProcessImplementation& instance, TestWindow& on ) {
      unpaintedWhenLaunched = Pixels( on )( 100, 100 ) != painted( 100, 100 );
      EXPECT_TRUE( dynamic_cast<CorvaneInstance&>( instance ).live );
      EXPECT_TRUE( host.dynamicTargets.empty() );
      pcl::View view( &on.mainView );
      return instance.ExecuteOn( view );
   };
   host.requests.clear();
   // The commit ends the session, empties both histories, clears busy and sends one launch for the
   // image's window.
   ui->Execute();
   EXPECT_TRUE( unpaintedWhenLaunched );
   EXPECT_TRUE( SamePixels( Pixels( window ), painted ) );
   EXPECT_EQ( ui->sessionView, nullptr );
   EXPECT_TRUE( ui->history.IsEmpty() && ui->redoHistory.IsEmpty() );
   EXPECT_FALSE( ui->busy );
   EXPECT_TRUE( host.dynamicTargets.empty() );
   EXPECT_EQ( host.RequestsStartingWith( "launch" ), Requests{ "launch Image" } );
}

TEST_F( InstancesTest, ACommitThatDoesNotCompleteLeavesTheSessionAsItWas )
{
   TestWindow& window = host.OpenWindow( "Image", NoiseFloat( 300, 200 ) );
   TestWindow& mask = host.OpenWindow( "Mask", NoiseFloat( 300, 200 ) );
   window.mask = &mask;
   window.maskEnabled = false;
   host.activeWindow = &window;
   ASSERT_TRUE( ui->ImportProcess( Instance( 0, 0, { Action( 20 ), Action( 9, 0, 0, 0.5f ) },
                                             { { 0, 100, 100 }, { 1, 110, 100 }, { 1, 200, 150 } } ) ) );
   // Undo moves the translucent stroke to the redo history, so both histories hold one stroke when
   // each commit is attempted.
   ui->Undo();
   const pcl::Image painted = DeepCopy( Pixels( window ) );
   const auto targets = host.dynamicTargets;

   using Launch = std::function<bool( pcl::ProcessImplementation&, TestWindow& )>;
   // Throws before running the instance.
   const Launch refused = []( pcl::ProcessImplementation&, TestWindow& ) -> bool {
      throw pcl::Error( "The view is locked." );
   };
   // Returns false without running it.
   const Launch declined = []( pcl::ProcessImplementation&, TestWindow& ) { return false; };
   // Runs the instance and then throws, so the session must undo a painting that did happen.
   const Launch failedAfterwards = []( pcl::ProcessImplementation& instance, TestWindow& on ) -> bool {
      pcl::View view( &on.mainView );
      instance.ExecuteOn( view );
      throw std::bad_alloc();
   };
   // In each failure Execute throws and the session is back as before: same histories, same
   // pixels, same targets.
   for ( const Launch& launch : { refused, declined, failedAfterwards } )
   {
      host.launch = launch;
      EXPECT_ANY_THROW( ui->Execute() );
      ASSERT_NE( ui->sessionView, nullptr );
      EXPECT_FALSE( ui->busy );
      EXPECT_EQ( ui->history.Length(), 1u );
      EXPECT_EQ( ui->redoHistory.Length(), 1u );
      EXPECT_TRUE( SamePixels( Pixels( window ), painted ) );
      EXPECT_EQ( host.dynamicTargets, targets );
      ui->UndoAll();  // the tiles still hold the unpainted image
      ui->RedoAll();
      // Undo all, redo all and one undo again must reach the same pixels, so the stored state
      // survives the failed commit.
      ui->Undo();
      EXPECT_TRUE( SamePixels( Pixels( window ), painted ) );
   }
}

TEST_F( InstancesTest, ALiveInstanceRunsOnceInItsCommit )
{
   TestWindow& window = host.OpenWindow( "Image", NoiseFloat( 200, 100 ) );
   ASSERT_TRUE( ui->ImportProcess( Instance( 0, 0, { Action( 20 ) }, { { 0, 60, 50 }, { 0, 150, 50 } } ) ) );
   const pcl::Image painted = DeepCopy( Pixels( window ) );
   std::string secondRun;
   // Runs the live instance twice in one launch; only the first run paints, and the second throws
   // the message captured here.
   host.launch = [&]( pcl::ProcessImplementation& instance, TestWindow& on ) {
      pcl::View view( &on.mainView );
      instance.ExecuteOn( view );
      try
      {
         instance.ExecuteOn( view );
      }
      catch ( const pcl::Error& error )
      {
         secondRun = error.Message();
      }
      return true;
   };
   ui->Execute();
   EXPECT_EQ( secondRun, "A committed Corvane painting can only be executed once." );
   EXPECT_EQ( ui->sessionView, nullptr );
   EXPECT_TRUE( SamePixels( Pixels( window ), painted ) );
}

TEST_F( InstancesTest, ALaunchThatExecutesNothingCommitsNothing )
{
   TestWindow& window = host.OpenWindow( "Image", NoiseFloat( 200, 100 ) );
   ASSERT_TRUE( ui->ImportProcess( Instance( 0, 0, { Action( 20 ) }, { { 0, 60, 50 } } ) ) );
   const pcl::Image painted = DeepCopy( Pixels( window ) );
   // The launch reports success but never runs the instance, so Execute throws and the session,
   // its stroke and its pixels stay.
   host.launch = []( pcl::ProcessImplementation&, TestWindow& ) { return true; };
   EXPECT_THROW( ui->Execute(), pcl::Error );
   ASSERT_NE( ui->sessionView, nullptr );
   EXPECT_EQ( ui->history.Length(), 1u );
   EXPECT_TRUE( SamePixels( Pixels( window ), painted ) );
}

TEST_F( InstancesTest, AStaleSessionCommitsOnlyOnceItsStrokesFollowTheMask )
{
   TestWindow& window = host.OpenWindow( "Image", NoiseFloat( 120, 80, 5 ) );
   TestWindow& mask = host.OpenWindow( "Mask", NoiseFloat( 120, 80, 6 ) );
   host.activeWindow = &window;
   const pcl::Image original = DeepCopy( Pixels( window ) );
   const CorvaneInstance strokes = Instance( 0, 0, { Action( 10 ), Action( 6, 0, 0, 0.5f ) },
                                             { { 0, 30, 30 }, { 0, 60, 40 }, { 1, 50, 50 }, { 1, 52, 51 } } );
   ASSERT_TRUE( ui->ImportProcess( strokes ) );

   // The mask changes, and painting the strokes again under it fails.
   const pcl::Image unmasked = DeepCopy( Pixels( window ) );
   window.mask = &mask;
   // With no image read allowed, repainting the strokes under the new mask fails inside
   // MaskUpdated, which passes the error on.
   host.imageReadsBeforeFailure = 0;
   EXPECT_THROW( ui->MaskUpdated( host.MainViewOf( window ) ), pcl::Error );
   const pcl::Image shown = DeepCopy( Pixels( window ) );

   // A commit that cannot paint them again refuses.
   host.imageReadsBeforeFailure = 0;
   try
   {
      ui->Execute();
      ADD_FAILURE() << "a stale session was committed";
   }
   catch ( const pcl::Error& error )
   {
      EXPECT_EQ( error.Message(), "The Corvane painting could not be committed: its strokes could not be painted "
                                  "again under the image's current mask." );
   }
   // -1 is restored before the checks.
   host.imageReadsBeforeFailure = -1;
   ASSERT_NE( ui->sessionView, nullptr );
   EXPECT_TRUE( SamePixels( Pixels( window ), shown ) );

   // Then it commits the strokes under the mask.
   ui->Execute();
   TestWindow& replay = host.OpenWindow( "Replay", pcl::ImageVariant::Owning( DeepCopy( original ) ) );
   replay.mask = &mask;
   CorvaneInstance copy( TheCorvaneProcess );
   // Assign copies the strokes into an instance that is not live, so ExecuteOn runs it on the
   // replay window outside any commit.
   copy.Assign( strokes );
   pcl::View replayView = host.MainViewOf( replay );
   copy.ExecuteOn( replayView );
   EXPECT_TRUE( SamePixels( Pixels( window ), Pixels( replay ) ) );
   EXPECT_FALSE( SamePixels( Pixels( window ), unmasked ) );
}

TEST_F( InstancesTest, ALiveInstanceRunsOnlyOnTheSessionViewDuringItsCommit )
{
   TestWindow& window = host.OpenWindow( "Image", NoiseFloat( 50, 50 ) );
   TestWindow& other = host.OpenWindow( "Other", NoiseFloat( 50, 50 ) );
   CorvaneInstance instance( TheCorvaneProcess );
   instance.live = true;
   const pcl::Image before = DeepCopy( Pixels( other ) );
   pcl::View otherView = host.MainViewOf( other );
   pcl::View sessionView = host.MainViewOf( window );
   // A live instance throws when there is no session, when the session view is not busy with a
   // commit, and on another view even while busy; the other window's pixels stay unchanged.
   EXPECT_THROW( instance.ExecuteOn( otherView ), pcl::Error );  // no session
   ui->BeginSession( sessionView );
   EXPECT_THROW( instance.ExecuteOn( sessionView ), pcl::Error );  // no commit
   ui->busy = true;
   EXPECT_THROW( instance.ExecuteOn( otherView ), pcl::Error );  // another view
   EXPECT_TRUE( SamePixels( Pixels( other ), before ) );
   // busy is set back so the interface is not left inside a commit.
   ui->busy = false;
}

} // namespace
} // namespace test
