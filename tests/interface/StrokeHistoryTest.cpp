// The stroke history, checked against a second route: the recorded points
// painted through PaintDab in order, each stroke's translucent dabs from a
// copy of the image taken before the stroke. Undo All must give back the
// image before the session bit for bit.

#include "interface/InterfaceTestFixture.h"
#include "painting/DabPainter.h"
#include "support/SampleTypeList.h"
#include "support/TestImages.h"

#include <memory>
#include <utility>
#include <vector>

namespace test
{
namespace
{

using Requests = std::vector<std::string>;

struct Drag
{
   BrushSettings brush;
   std::vector<pcl::DPoint> path;  // the press, then the moves
};

// Opaque and translucent, white and black, soft and hard, overlapping.
const std::vector<Drag>& Drags()
{
   static const std::vector<Drag> drags{
      { Brush( 6, 0.5f, 1.0f, 1 ), { { 20, 20 }, { 60, 30 }, { 90, 70 } } },
      { Brush( 9, 0.3f, 0.5f, 1 ), { { 40, 60 }, { 70, 35 }, { 150, 40 } } },
      { Brush( 4, 0.0f, 0.7f, 0 ), { { 60, 20 }, { 60, 90 } } },
      { Brush( 12, 0.8f, 1.0f, 0 ), { { 130, 90 }, { 20, 30 } } },
   };
   return drags;
}

template <class P>
struct HistorySession
{
   InteractiveTestHost host;
   CorvaneInterface* moduleInterface = TheCorvaneInterface;
   CorvaneInterface ui;
   pcl::GenericImage<P> original = NoiseImage<P>( 160, 140, pcl::ColorSpace::RGB, 1, 5 );
   TestWindow& window = host.OpenWindow( "Image", pcl::ImageVariant::Owning( DeepCopy( original ) ) );
   TestWindow& maskWindow =
      host.OpenWindow( "Mask", pcl::ImageVariant::Owning( NoiseImage<pcl::UInt8PixelTraits>( 160, 140, pcl::ColorSpace::Gray, 0, 11 ) ) );

   explicit HistorySession( bool masked )
   {
      window.mask = masked ? &maskWindow : nullptr;
      Press( { 1, 1 } );  // begins the session
   }

   ~HistorySession() { TheCorvaneInterface = moduleInterface; }

   pcl::GenericImage<P>& Image() { return static_cast<pcl::GenericImage<P>&>( *window.mainView.image ); }

   void Press( pcl::DPoint at )
   {
      pcl::View view( &window.mainView );
      ui.DynamicMousePress( view, at, 1, 1, 0 );
   }

   void Paint( const Drag& drag )
   {
      pcl::View view( &window.mainView );
      ui.brush = drag.brush;
      Press( drag.path[0] );
      for ( size_t i = 1; i < drag.path.size(); ++i )
         ui.DynamicMouseMove( view, drag.path[i], 1, 0 );
      ui.DynamicMouseRelease( view, drag.path.back(), 1, 0, 0 );
   }

   void Key( int key, unsigned modifiers )
   {
      pcl::View view( &window.mainView );
      ui.DynamicKeyPress( view, key, modifiers );
   }

   // The strokes of the list painted on a copy of the original, the second
   // route.
   pcl::GenericImage<P> Reference( const pcl::Array<StrokeRecord>& strokes ) const
   {
      pcl::ImageVariant image = pcl::ImageVariant::Owning( DeepCopy( original ) );
      const pcl::ImageVariant mask = window.mask != nullptr ? window.mask->mainView.image : pcl::ImageVariant();
      for ( const StrokeRecord& stroke : strokes )
      {
         const pcl::ImageVariant before =
            pcl::ImageVariant::Owning( DeepCopy( static_cast<const pcl::GenericImage<P>&>( *image ) ) );
         const bool translucent = stroke.brush.opacity < 1.0f;
         for ( size_t i = 0; i < stroke.points.Length(); ++i )
            PaintDab( image, translucent && i > 0 ? before : image, mask, window.maskInverted, stroke.brush,
                      stroke.points[i], { stroke.offsetX, stroke.offsetY } );
      }
      return DeepCopy( static_cast<const pcl::GenericImage<P>&>( *image ) );
   }
};

template <class P>
using StrokeHistory = TypedSuite<P>;
TYPED_TEST_SUITE( StrokeHistory, AllSampleTypes );

TYPED_TEST( StrokeHistory, PaintedUndoneAndRedoneStrokesMatchTheSecondRoute )
{
   InstallCorvaneModuleOnce();
   for ( bool masked : { false, true } )
   {
      HistorySession<TypeParam> s( masked );
      for ( const Drag& drag : Drags() )
         s.Paint( drag );
      ASSERT_EQ( s.ui.history.Length(), 4u );
      const pcl::GenericImage<TypeParam> painted = DeepCopy( s.Image() );
      EXPECT_TRUE( SamePixels( painted, s.Reference( s.ui.history ) ) ) << "masked " << masked;

      s.Key( 0x5A, pcl::KeyModifier::Control );  // undo
      EXPECT_TRUE( SamePixels( s.Image(), s.Reference( s.ui.history ) ) ) << "masked " << masked;
      s.Key( 0x59, pcl::KeyModifier::Control );  // redo
      EXPECT_TRUE( SamePixels( s.Image(), painted ) ) << "masked " << masked;

      s.Key( 0x5A, pcl::KeyModifier::Control | pcl::KeyModifier::Shift );  // undo all
      EXPECT_TRUE( SamePixels( s.Image(), s.original ) ) << "masked " << masked;
      EXPECT_TRUE( s.ui.tiles.IsEmpty() );
      s.Key( 0x59, pcl::KeyModifier::Control | pcl::KeyModifier::Shift );  // redo all
      EXPECT_TRUE( SamePixels( s.Image(), painted ) ) << "masked " << masked;
   }
}

// Undo paints again only the strokes that share pixels with the one it takes
// back, and those that share pixels with them: B crosses A but not C, C
// crosses A, D stands alone. Each undo must equal the second route.
TYPED_TEST( StrokeHistory, UndoingStrokeByStrokeMatchesTheSecondRoute )
{
   InstallCorvaneModuleOnce();
   const std::vector<Drag> drags{
      { Brush( 5, 0.5f, 1.0f, 1 ), { { 20, 50 }, { 140, 50 } } },         // A
      { Brush( 8, 0.3f, 0.5f, 0 ), { { 130, 20 }, { 135, 90 } } },        // B
      { Brush( 6, 0.6f, 0.7f, 1 ), { { 30, 40 }, { 45, 120 } } },         // C
      { Brush( 4, 0.2f, 1.0f, 0 ), { { 100, 110 }, { 110, 130 } } },      // D
      { Brush( 7, 0.4f, 0.6f, 1 ), { { 25, 30 }, { 60, 45 }, { 80, 120 } } },
   };
   for ( bool masked : { false, true } )
   {
      HistorySession<TypeParam> s( masked );
      for ( const Drag& drag : drags )
         s.Paint( drag );
      while ( !s.ui.history.IsEmpty() )
      {
         s.ui.Undo();
         EXPECT_TRUE( SamePixels( s.Image(), s.Reference( s.ui.history ) ) )
            << "masked " << masked << ", " << s.ui.history.Length() << " strokes left";
      }
      EXPECT_TRUE( SamePixels( s.Image(), s.original ) );
   }
}

// Twelve translucent strokes, each across most of the image and crossing all
// the others, as a person paints when trying undo out.
std::vector<Drag> TwelveCrossingStrokes()
{
   std::vector<Drag> drags;
   for ( int i = 0; i < 12; ++i )
   {
      const double y0 = 10 + 10 * i, y1 = 130 - 9 * i;
      drags.push_back( { Brush( 20, 0.5f, 0.5f, i % 3 == 0 ? 0 : 1 ), { { 8, y0 }, { 80, y1 }, { 152, y0 } } } );
   }
   return drags;
}

// The dabs painted on the image while the call runs.
template <class P, class Call>
size_t DabsPaintedBy( pcl::GenericImage<P>& image, Call&& call )
{
   image.Status().Initialize( "", size_t( -1 ) );
   call();
   return image.Status().Count();
}

// Undo and Delete put back the pixels the newest stroke covered, painting
// nothing; Redo paints only the stroke it brings back, taking back the tiles
// its undo set aside rather than copying the pixels again. Each image equals
// the second route, and the kept tiles follow the history.
TYPED_TEST( StrokeHistory, UndoAndDeletePutBackTheNewestStrokesPixelsPaintingNoDab )
{
   InstallCorvaneModuleOnce();
   for ( bool masked : { false, true } )
   {
      SCOPED_TRACE( masked ? "masked" : "unmasked" );
      HistorySession<TypeParam> s( masked );
      for ( const Drag& drag : TwelveCrossingStrokes() )
         s.Paint( drag );
      const pcl::GenericImage<TypeParam> painted = DeepCopy( s.Image() );
      const StrokeTiles& kept = s.ui.KeptStrokeTiles();
      EXPECT_EQ( kept.Count(), 12u );
      const size_t paintedBytes = kept.Bytes();
      std::vector<const TileCache*> newestTiles;
      for ( size_t i = 6; i < 12; ++i )
         newestTiles.push_back( kept.Of( i ) );
      for ( int i = 0; i < 6; ++i )
         EXPECT_EQ( DabsPaintedBy( s.Image(), [&] { s.Key( 0x5A, pcl::KeyModifier::Control ); } ), 0u );
      EXPECT_EQ( kept.Count(), 6u );
      EXPECT_EQ( kept.AsideCount(), 6u );
      EXPECT_TRUE( SamePixels( s.Image(), s.Reference( s.ui.history ) ) );

      size_t redoDabs = 0;
      for ( int i = 0; i < 6; ++i )
      {
         const size_t dabs = std::as_const( s.ui.redoHistory )[s.ui.redoHistory.Length() - 1].points.Length();
         EXPECT_EQ( DabsPaintedBy( s.Image(), [&] { s.Key( 0x59, pcl::KeyModifier::Control ); } ), dabs );
         redoDabs += dabs;
      }
      EXPECT_GT( redoDabs, 0u );
      EXPECT_TRUE( SamePixels( s.Image(), painted ) );
      EXPECT_EQ( kept.Count(), 12u );
      EXPECT_EQ( kept.AsideCount(), 0u );
      EXPECT_EQ( kept.Bytes(), paintedBytes );
      for ( size_t i = 6; i < 12; ++i )
         EXPECT_EQ( kept.Of( i ), newestTiles[i - 6] ) << "stroke " << i << " saved its pixels again";

      // Delete, after the redos: the strokes come from the tiles Redo kept.
      for ( int i = 0; i < 6; ++i )
         EXPECT_EQ( DabsPaintedBy( s.Image(), [&] { s.Key( 0x10000020, 0 ); } ), 0u );
      EXPECT_TRUE( s.ui.redoHistory.IsEmpty() );
      EXPECT_TRUE( SamePixels( s.Image(), s.Reference( s.ui.history ) ) );
      while ( !s.ui.history.IsEmpty() )
         s.ui.Undo();
      EXPECT_TRUE( SamePixels( s.Image(), s.original ) );
      EXPECT_EQ( kept.AsideCount(), 6u );
      // A new stroke and a delete leave no stroke to redo over the image its
      // undo left.
      s.Paint( TwelveCrossingStrokes()[0] );
      EXPECT_EQ( kept.AsideCount(), 0u );
      s.Paint( TwelveCrossingStrokes()[1] );
      s.ui.Undo();
      EXPECT_EQ( kept.AsideCount(), 1u );
      s.ui.DeleteLastStroke();
      EXPECT_EQ( kept.AsideCount(), 0u );
      EXPECT_EQ( kept.Bytes(), 0u );
   }
}

// Beyond the budget the oldest strokes give their tiles up, the newest its
// own when they alone pass it; an undo that reaches such a stroke paints the
// strokes before it again, and gives the same image.
TYPED_TEST( StrokeHistory, StrokesBeyondTheBudgetGiveTheirTilesUpAndAreUndoneByReplay )
{
   InstallCorvaneModuleOnce();
   const std::vector<Drag> drags = TwelveCrossingStrokes();
   HistorySession<TypeParam> s( true );
   const size_t tileBytes =
      size_t( 128 ) * 128 * size_t( s.Image().NumberOfChannels() ) * sizeof( typename TypeParam::sample );
   s.ui.SetKeptStrokeTilesBudget( 3 * tileBytes );  // the two newest strokes' tiles, not three
   for ( size_t i = 0; i < 6; ++i )
   {
      s.Paint( drags[i] );
      EXPECT_LE( s.ui.KeptStrokeTiles().Bytes(), s.ui.KeptStrokeTiles().Budget() );
   }
   const StrokeTiles& kept = s.ui.KeptStrokeTiles();
   ASSERT_EQ( kept.Count(), 6u );
   EXPECT_TRUE( kept.Holds( 5 ) && kept.Holds( 4 ) );
   EXPECT_FALSE( kept.Holds( 3 ) || kept.Holds( 0 ) );

   s.ui.SetKeptStrokeTilesBudget( tileBytes );  // less than any stroke covers
   s.Paint( drags[6] );
   EXPECT_FALSE( kept.Holds( 6 ) || kept.Holds( 5 ) || kept.Holds( 4 ) );
   EXPECT_LE( kept.Bytes(), kept.Budget() );

   while ( !s.ui.history.IsEmpty() )
   {
      const bool fromTiles = kept.Holds( s.ui.history.Length() - 1 );
      const bool olderStrokes = s.ui.history.Length() > 1;  // all of them crossing the newest
      const size_t dabs = DabsPaintedBy( s.Image(), [&] { s.ui.Undo(); } );
      EXPECT_EQ( dabs > 0, !fromTiles && olderStrokes ) << s.ui.history.Length() << " strokes left";
      EXPECT_TRUE( SamePixels( s.Image(), s.Reference( s.ui.history ) ) ) << s.ui.history.Length() << " strokes left";
   }
}

// A stroke on pixels no stroke has changed copies none, yet the grid that
// tracks its tiles is memory that grows with the image: on a large image,
// many such strokes stay within the budget too, the oldest giving theirs up.
TEST( StrokeTilesBudget, CountsTheGridOfEveryStrokeThatCopiedNothing )
{
   TileCache session;
   session.Layout( 8192, 8192 );
   StrokeTiles kept;
   kept.Layout( 8192, 8192, session );
   kept.Open();
   const size_t oneGrid = kept.Bytes();
   EXPECT_GE( oneGrid, size_t( 64 ) * 64 * sizeof( pcl::ImageVariant ) );
   kept.SetBudget( 3 * oneGrid );
   for ( int stroke = 1; stroke < 10; ++stroke )
      kept.Open();
   ASSERT_EQ( kept.Count(), 10u );
   EXPECT_EQ( kept.Bytes(), 3 * oneGrid );
   EXPECT_TRUE( kept.Holds( 9 ) && kept.Holds( 7 ) );
   EXPECT_FALSE( kept.Holds( 6 ) || kept.Holds( 0 ) );
}

// The same operations in a session whose strokes keep no tiles, so that
// every undo paints the strokes before it again: the images, and the image
// before the session as the saved tiles give it back, are the same bit for
// bit after each operation.
TYPED_TEST( StrokeHistory, KeptTilesAndTheReplayGiveTheSameImagesAndSavedTiles )
{
   InstallCorvaneModuleOnce();
   const std::vector<Drag> drags = TwelveCrossingStrokes();
   HistorySession<TypeParam> kept( false ), replayed( false );
   replayed.ui.SetKeptStrokeTilesBudget( 0 );
   const auto both = [&]( const char* what, auto&& operation ) {
      SCOPED_TRACE( what );
      operation( kept );
      operation( replayed );
      ASSERT_TRUE( SamePixels( kept.Image(), replayed.Image() ) );
      EXPECT_EQ( replayed.ui.KeptStrokeTiles().Bytes(), 0u );
      pcl::ImageVariant keptUnpainted = pcl::ImageVariant::Owning( DeepCopy( kept.Image() ) );
      pcl::ImageVariant replayedUnpainted = pcl::ImageVariant::Owning( DeepCopy( replayed.Image() ) );
      kept.ui.tiles.CopyAllTo( keptUnpainted );
      replayed.ui.tiles.CopyAllTo( replayedUnpainted );
      EXPECT_TRUE( SamePixels( static_cast<const pcl::GenericImage<TypeParam>&>( *keptUnpainted ), kept.original ) );
      EXPECT_TRUE( SamePixels( static_cast<const pcl::GenericImage<TypeParam>&>( *replayedUnpainted ),
                               replayed.original ) );
   };
   for ( size_t i = 0; i < 8; ++i )
      both( "painting", [&]( HistorySession<TypeParam>& s ) { s.Paint( drags[i] ); } );
   for ( int i = 0; i < 3; ++i )
      both( "undo", []( HistorySession<TypeParam>& s ) { s.ui.Undo(); } );
   both( "delete", []( HistorySession<TypeParam>& s ) { s.ui.DeleteLastStroke(); } );
   both( "redo", []( HistorySession<TypeParam>& s ) { s.ui.Redo(); } );
   // The stroke redone over a stroke fewer than when it was undone.
   both( "undo of a stroke redone after a delete", []( HistorySession<TypeParam>& s ) { s.ui.Undo(); } );
   both( "redo", []( HistorySession<TypeParam>& s ) { s.ui.Redo(); } );
   both( "a mask set", []( HistorySession<TypeParam>& s ) {
      s.window.mask = &s.maskWindow;
      s.ui.MaskUpdated( pcl::View( &s.window.mainView ) );
   } );
   both( "painting under it", [&]( HistorySession<TypeParam>& s ) { s.Paint( drags[8] ); } );
   for ( int i = 0; i < 3; ++i )
      both( "undo under the mask", []( HistorySession<TypeParam>& s ) { s.ui.Undo(); } );
   both( "redo all", []( HistorySession<TypeParam>& s ) { s.ui.RedoAll(); } );
   both( "undo all", []( HistorySession<TypeParam>& s ) { s.ui.UndoAll(); } );
   both( "redo all", []( HistorySession<TypeParam>& s ) { s.ui.RedoAll(); } );
   both( "a translucent stroke", [&]( HistorySession<TypeParam>& s ) { s.Paint( drags[9] ); } );
   both( "delete", []( HistorySession<TypeParam>& s ) { s.ui.DeleteLastStroke(); } );
}

// Redo All after Undo All keeps the strokes' tiles again; what paints every
// stroke again from the image before the session (a mask change, an import)
// leaves them keeping none, undone by painting the strokes before them
// again, while a stroke painted afterwards keeps its own. Every undo is exact.
TYPED_TEST( StrokeHistory, StrokesPaintedAgainAllTogetherKeepNoTilesAndLaterOnesDo )
{
   InstallCorvaneModuleOnce();
   const std::vector<Drag> drags = TwelveCrossingStrokes();
   HistorySession<TypeParam> s( false );
   for ( size_t i = 0; i < 4; ++i )
      s.Paint( drags[i] );
   const auto expectUndos = [&]( const char* after, bool fromTiles ) {
      SCOPED_TRACE( after );
      ASSERT_EQ( s.ui.KeptStrokeTiles().Count(), s.ui.history.Length() );
      for ( int i = 0; i < 2; ++i )
      {
         EXPECT_EQ( DabsPaintedBy( s.Image(), [&] { s.ui.Undo(); } ) == 0, fromTiles );
         EXPECT_TRUE( SamePixels( s.Image(), s.Reference( s.ui.history ) ) );
      }
      s.ui.RedoAll();
   };
   s.ui.UndoAll();
   EXPECT_EQ( s.ui.KeptStrokeTiles().Count(), 0u );
   s.ui.RedoAll();
   expectUndos( "undo all, redo all", true );

   s.window.mask = &s.maskWindow;
   s.ui.MaskUpdated( pcl::View( &s.window.mainView ) );
   expectUndos( "a mask set", false );
   s.Paint( drags[4] );
   EXPECT_EQ( DabsPaintedBy( s.Image(), [&] { s.ui.Undo(); } ), 0u ) << "a stroke painted under the new mask";
   EXPECT_TRUE( SamePixels( s.Image(), s.Reference( s.ui.history ) ) );

   std::unique_ptr<pcl::ProcessImplementation> instance( s.ui.NewProcess() );
   s.host.answers = { pcl::StdButton::Yes };
   ASSERT_TRUE( s.ui.ImportProcess( *instance ) );
   expectUndos( "an import", false );
}

TYPED_TEST( StrokeHistory, AMaskChangeRepaintsTheStrokesInTheImageOnly )
{
   InstallCorvaneModuleOnce();
   HistorySession<TypeParam> s( false );
   for ( const Drag& drag : Drags() )
      s.Paint( drag );
   s.Key( 0x5A, pcl::KeyModifier::Control );  // the last stroke undone
   s.window.mask = &s.maskWindow;
   s.window.maskInverted = true;
   s.ui.MaskUpdated( pcl::View( &s.window.mainView ) );
   EXPECT_EQ( s.ui.history.Length(), 3u );
   EXPECT_EQ( s.ui.redoHistory.Length(), 1u );
   EXPECT_TRUE( SamePixels( s.Image(), s.Reference( s.ui.history ) ) );

   s.Key( 0x5A, pcl::KeyModifier::Control | pcl::KeyModifier::Shift );
   s.ui.MaskDisabled( pcl::View( &s.window.mainView ) );  // nothing in the image: nothing comes back
   EXPECT_TRUE( SamePixels( s.Image(), s.original ) );
   EXPECT_TRUE( s.ui.history.IsEmpty() );
}

class StrokeHistoryTest : public InterfaceTest
{
protected:
   StrokeHistoryTest()
      : window( host.OpenWindow( "Image", pcl::ImageVariant::Owning( FilledImage<pcl::FloatPixelTraits>(
                                             200, 200, pcl::ColorSpace::Gray, 0.25f ) ) ) )
   {
      ui->BeginSession( host.MainViewOf( window ) );
      ui->TakeSnapshots( host.MainViewOf( window ) );
   }

   TestWindow& window;
};

TEST_F( StrokeHistoryTest, OperationsOnEmptyListsDoNothing )
{
   host.requests.clear();
   ui->Undo();
   ui->UndoAll();
   ui->DeleteLastStroke();
   ui->Redo();
   ui->RedoAll();
   EXPECT_TRUE( host.requests.empty() );
}

TEST_F( StrokeHistoryTest, UndoRedrawsTheStrokesThatTouchTheGrowingRegion )
{
   ui->history.Add( StrokeWithBounds( { 0, 0, 10, 10 } ) );    // A touches B only
   ui->history.Add( StrokeWithBounds( { 10, 10, 30, 30 } ) );  // B touches C
   ui->history.Add( StrokeWithBounds( { 30, 30, 50, 50 } ) );  // C
   host.requests.clear();
   ui->Undo();
   EXPECT_EQ( host.RequestsStartingWith( "regenerate" ), Requests{ "regenerate Image 0 0 50 50" } );
   EXPECT_EQ( ui->history.Length(), 2u );
   EXPECT_EQ( ui->redoHistory.Length(), 1u );
}

TEST_F( StrokeHistoryTest, HistoryBoundsUniteEveryStroke )
{
   EXPECT_EQ( ui->HistoryBounds(), ( pcl::Rect{ 0, 0, 0, 0 } ) );
   ui->history.Add( StrokeWithBounds( { 10, 10, 20, 20 } ) );
   ui->history.Add( StrokeWithBounds( { 15, 5, 40, 12 } ) );
   EXPECT_EQ( ui->HistoryBounds(), ( pcl::Rect{ 10, 5, 40, 20 } ) );
   ui->history.Add( StrokeWithBounds( {} ) );  // a stroke without points
   EXPECT_EQ( ui->HistoryBounds(), ( pcl::Rect{ 0, 0, 40, 20 } ) );
}

TEST_F( StrokeHistoryTest, DeleteAfterUndoRemovesTheNewestStrokeInTheImage )
{
   for ( int i = 0; i < 3; ++i )
      ui->history.Add( StrokeWithBounds( { i, 0, i + 1, 1 } ) );
   ui->Undo();
   ui->DeleteLastStroke();
   ASSERT_EQ( ui->history.Length(), 1u );
   ASSERT_EQ( ui->redoHistory.Length(), 1u );
   EXPECT_EQ( std::as_const( ui->redoHistory )[0].bounds.x0, 2 );
}

TEST_F( StrokeHistoryTest, UndoAllThenRedoAllKeepsTheOrderOfRedo )
{
   for ( int i = 0; i < 2; ++i )
      ui->history.Add( StrokeWithBounds( { i, 0, i + 1, 1 } ) );
   ui->redoHistory.Add( StrokeWithBounds( { 2, 0, 3, 1 } ) );
   ui->UndoAll();
   ASSERT_EQ( ui->redoHistory.Length(), 3u );
   EXPECT_EQ( std::as_const( ui->redoHistory )[0].bounds.x0, 2 );
   EXPECT_EQ( std::as_const( ui->redoHistory )[2].bounds.x0, 0 );
   ui->RedoAll();
   ASSERT_EQ( ui->history.Length(), 3u );
   for ( int i = 0; i < 3; ++i )
      EXPECT_EQ( std::as_const( ui->history )[i].bounds.x0, i );
   EXPECT_FALSE( host.RequestsStartingWith( "regenerate-viewport" ).empty() );
}

} // namespace
} // namespace test
