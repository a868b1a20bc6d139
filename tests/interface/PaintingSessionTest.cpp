// The painting session: its beginning and end, its dynamic targets, and the
// tile cache that keeps the session's unpainted pixels.

#include "interface/InterfaceTestFixture.h"
#include "support/SampleTypeList.h"
#include "support/TestImages.h"

#include <set>
#include <utility>
#include <vector>

namespace test
{
namespace
{

using Requests = std::vector<std::string>;
using TileSet = std::set<std::pair<int, int>>;

pcl::ImageVariant GreyImage( int width, int height )
{
   return pcl::ImageVariant::Owning( FilledImage<pcl::FloatPixelTraits>( width, height, pcl::ColorSpace::Gray, 0.5f ) );
}

// Asks IsSaved of every grid cell and gathers the saved ones as (row, column) pairs; an empty or
// unsaved grid gives an empty set, which compares directly against each case's expected set.
TileSet SavedTiles( const TileCache& cache )
{
   TileSet saved;
   for ( int r = 0; r < cache.Rows(); ++r )
      for ( int c = 0; c < cache.Cols(); ++c )
         if ( cache.IsSaved( r, c ) )
            saved.insert( { r, c } );
   return saved;
}

// The grid uses 128-pixel tiles, rounded up, with the last row and column clipped to the image.
// For 1000×300 that gives 8 columns (7×128 = 896) and 3 rows (2×128 = 256), so the last tile runs
// from 896,256 to 1000,300.
TEST_F( InterfaceTest, TheTileGridCoversTheImage )
{
   struct Case
   {
      int width, height, rows, cols;
      pcl::Rect lastTile;
   };
   // Each case opens a new window and begins again on the same interface, so BeginSession must lay
   // the grid out afresh for each image size.
   for ( const Case& c : { Case{ 1000, 300, 3, 8, { 896, 256, 1000, 300 } }, Case{ 256, 128, 1, 2, { 128, 0, 256, 128 } },
                           Case{ 1, 1, 1, 1, { 0, 0, 1, 1 } } } )
   {
      TestWindow& window = host.OpenWindow( "Image", GreyImage( c.width, c.height ) );
      ui->BeginSession( host.MainViewOf( window ) );
      EXPECT_EQ( ui->tiles.Rows(), c.rows );
      EXPECT_EQ( ui->tiles.Cols(), c.cols );
      EXPECT_EQ( ui->tiles.Tiles().Length(), size_t( c.rows * c.cols ) );
      EXPECT_EQ( ui->tiles.TileRect( c.rows - 1, c.cols - 1 ), c.lastTile );
      // Beginning a session lays out the grid but saves no tile.
      EXPECT_TRUE( ui->tiles.IsEmpty() );
   }
}

TEST_F( InterfaceTest, SavingTilesTakesTheTilesTheRectangleTouches )
{
   struct Case
   {
      pcl::Rect rect;
      TileSet saved;
   };
   // On the 1000×300 grid, a rectangle covers columns x0/128 through (x1−1)/128, because x1 and y1
   // are exclusive. So {100,10,200,50} gives columns 0 and 1 of row 0, and {0,0,128,128} stays in
   // tile 0. The rectangle is first normalised and clipped, so {990,290,2000,2000} leaves only
   // tile (2,7). A rectangle that is empty after clipping saves nothing.
   const Case cases[] = {
      { { 100, 10, 200, 50 }, { { 0, 0 }, { 0, 1 } } },
      { { 200, 50, 100, 10 }, { { 0, 0 }, { 0, 1 } } },  // corners reversed
      { { 0, 0, 128, 128 }, { { 0, 0 } } },              // ends on a tile border
      { { 0, 0, 129, 1 }, { { 0, 0 }, { 0, 1 } } },
      { { 990, 290, 2000, 2000 }, { { 2, 7 } } },        // clipped to the image
      { { 1000, 0, 1200, 50 }, {} },                     // wholly outside
      { { -50, -50, -1, -1 }, {} },
      { { 10, 10, 10, 50 }, {} },                        // no width
      { { 10, 10, 50, 10 }, {} },                        // no height
   };
   for ( const Case& c : cases )
   {
      TestWindow& window = host.OpenWindow( "Image", GreyImage( 1000, 300 ) );
      ui->BeginSession( host.MainViewOf( window ) );
      ui->SaveTiles( c.rect );
      // On failure the message prints the rectangle's corners, since the cases have no names.
      EXPECT_EQ( SavedTiles( ui->tiles ), c.saved ) << c.rect.x0 << ' ' << c.rect.y0 << ' ' << c.rect.x1 << ' '
                                                     << c.rect.y1;
   }
}

// The first save copies tile (0,0) while it is all 0.5. The full-image save that follows must skip
// that tile, so the 1.0 written at (5,5) never reaches the cache. Edge tiles hold only their
// clipped area: on 300×200 the last tile is 256..300 by 128..200, which is 44×72.
TEST_F( InterfaceTest, ASavedTileKeepsItsFirstPixelsAndOnlyItsOwnRectangle )
{
   TestWindow& window = host.OpenWindow( "Image", GreyImage( 300, 200 ) );
   // The cast to pcl::Image matches the float samples GreyImage made; it is a reference to the
   // window's own pixels.
   auto& image = static_cast<pcl::Image&>( *window.mainView.image );
   ui->BeginSession( host.MainViewOf( window ) );
   ui->SaveTiles( { 5, 5, 6, 6 } );
   image( 5, 5 ) = 1.0f;
   ui->SaveTiles( { 0, 0, 300, 200 } );

   // Index 0 is tile (0,0), and the last index is the bottom-right tile.
   const auto& tile = static_cast<const pcl::Image&>( *ui->tiles.Tiles()[0] );
   EXPECT_EQ( tile.Width(), 128 );
   EXPECT_EQ( tile.Height(), 128 );
   EXPECT_EQ( tile( 5, 5 ), 0.5f );
   const auto& corner = static_cast<const pcl::Image&>( *ui->tiles.Tiles()[ui->tiles.Tiles().Length() - 1] );
   EXPECT_EQ( corner.Width(), 300 - 256 );
   EXPECT_EQ( corner.Height(), 200 - 128 );
}

// A 200×100 image gives one row of two tiles, the second 128..200 wide. A restore writes saved
// pixels back only inside its normalised rectangle, 10..150 by 20..60 with both ends exclusive, so
// (149,59) returns to 0.5 while (150,59) and (10,60) stay 1.0.
TEST_F( InterfaceTest, RestoringPartOfATileKeepsItSaved )
{
   TestWindow& window = host.OpenWindow( "Image", GreyImage( 200, 100 ) );
   auto& image = static_cast<pcl::Image&>( *window.mainView.image );
   ui->BeginSession( host.MainViewOf( window ) );
   ui->SaveTiles( { 0, 0, 200, 100 } );
   image.Fill( 1.0f );

   ui->RestoreTiles( { 150, 60, 10, 20 } );  // corners reversed
   EXPECT_EQ( image( 10, 20 ), 0.5f );
   EXPECT_EQ( image( 149, 59 ), 0.5f );
   EXPECT_EQ( image( 150, 59 ), 1.0f );
   EXPECT_EQ( image( 9, 20 ), 1.0f );
   EXPECT_EQ( image( 10, 60 ), 1.0f );
   // Both tiles still hold painted pixels outside the restored area, so both stay saved.
   EXPECT_EQ( SavedTiles( ui->tiles ), ( TileSet{ { 0, 0 }, { 0, 1 } } ) );

   // Restoring a tile's whole clipped area releases it.
   ui->RestoreTiles( { 128, 0, 200, 100 } );  // the whole second tile
   EXPECT_EQ( SavedTiles( ui->tiles ), ( TileSet{ { 0, 0 } } ) );
}

// Runs each typed test once per sample type in AllSampleTypes.
template <class P>
using SessionTiles = TypedSuite<P>;
TYPED_TEST_SUITE( SessionTiles, AllSampleTypes );

// A painted-over session on a noise image of P with an alpha channel: tiles
// are saved under a few rectangles, then those rectangles get new pixels.
template <class P>
struct PaintedSession
{
   // Members initialise in declaration order, so host must exist before window opens on it, and
   // before must be filled before window copies it.
   InteractiveTestHost host;
   // This uses the module's own interface, so every test that builds this calls
   // InstallCorvaneModuleOnce first.
   CorvaneInterface* ui = TheCorvaneInterface;
   pcl::GenericImage<P> before = NoiseImage<P>( 300, 200, pcl::ColorSpace::RGB, 1, 7 );
   pcl::GenericImage<P> painted;
   TestWindow& window = host.OpenWindow( "Image", pcl::ImageVariant::Owning( DeepCopy( before ) ) );
   // This refers to the window's pixels, so writes through it are what the session's tiles must
   // undo.
   pcl::GenericImage<P>& image = static_cast<pcl::GenericImage<P>&>( *window.mainView.image );

   PaintedSession()
   {
      ui->BeginSession( InteractiveTestHost::MainViewOf( window ) );
      ui->TakeSnapshots( InteractiveTestHost::MainViewOf( window ) );
      const pcl::GenericImage<P> paint = NoiseImage<P>( 300, 200, pcl::ColorSpace::RGB, 1, 99 );
      for ( const pcl::Rect& rect : { pcl::Rect{ 10, 10, 60, 40 }, pcl::Rect{ 120, 100, 290, 199 } } )
      {
         // Each rectangle's tiles are saved before its pixels change, so the cache holds the
         // pre-paint values. The second rectangle spans tiles in both rows and three columns,
         // sharing tile (0,0) with the first; the first copy of that tile is kept.
         ui->SaveTiles( rect );
         for ( int c = 0; c < image.NumberOfChannels(); ++c )
            for ( int y = rect.y0; y < rect.y1; ++y )
               for ( int x = rect.x0; x < rect.x1; ++x )
                  image( x, y, c ) = paint( x, y, c );
      }
      // Holds the image after both rectangles, so the swap test can check it gets the painted
      // pixels back.
      painted = DeepCopy( image );
   }

   // Ending the session on the shared interface removes its targets, so the next typed test starts
   // without one.
   ~PaintedSession() { ui->EndSession(); }
};

TYPED_TEST( SessionTiles, RestoringTheSessionTilesGivesBackTheFirstImage )
{
   InstallCorvaneModuleOnce();
   PaintedSession<TypeParam> session;
   // Writes every saved tile back and empties the cache.
   session.ui->RestoreSessionTiles();
   EXPECT_TRUE( SamePixels( session.image, session.before ) );
   EXPECT_TRUE( session.ui->tiles.IsEmpty() );
}

TYPED_TEST( SessionTiles, SwappingExchangesPaintedAndUnpaintedPixels )
{
   InstallCorvaneModuleOnce();
   PaintedSession<TypeParam> session;
   // A swap exchanges the image's pixels with the cached ones, so the cache stays full and a
   // second swap shows the painted pixels again.
   session.ui->SwapSessionTiles();
   EXPECT_TRUE( SamePixels( session.image, session.before ) );
   session.ui->SwapSessionTiles();
   EXPECT_TRUE( SamePixels( session.image, session.painted ) );
   EXPECT_FALSE( session.ui->tiles.IsEmpty() );

   // After this third swap the cache holds the painted pixels, so restoring them leaves the image
   // painted and the cache empty.
   session.ui->SwapSessionTiles();
   session.ui->RestoreSessionTiles();
   EXPECT_TRUE( SamePixels( session.image, session.painted ) );
   EXPECT_TRUE( session.ui->tiles.IsEmpty() );
}

// The tiles copy only the blocks saves touch: a region read across saved and
// never-saved parts of tiles, edge tiles included, is the image as it was.
TYPED_TEST( SessionTiles, ARegionReadAcrossSavedAndUnsavedPartsIsTheFirstImage )
{
   InstallCorvaneModuleOnce();
   PaintedSession<TypeParam> session;
   for ( const pcl::Rect& region : { pcl::Rect{ 0, 0, 300, 200 }, pcl::Rect{ 50, 30, 140, 110 },
                                     pcl::Rect{ 255, 120, 300, 200 } } )
   {
      pcl::GenericImage<TypeParam> read;
      // The image passed is still painted. The saved tiles must supply the first pixels wherever
      // saves touched it.
      session.ui->tiles.ReadRegion( session.image, region, read );
      pcl::GenericImage<TypeParam> expected;
      expected.Assign( session.before, region );
      pcl::GenericImage<TypeParam> readPart;
      // Only the region-sized top-left part of read is compared, so it must at least cover the
      // region.
      readPart.Assign( read, { 0, 0, region.Width(), region.Height() } );
      EXPECT_TRUE( SamePixels( readPart, expected ) ) << region.x0 << ' ' << region.y0;
   }
}

// Clearing the cache keeps the storage of the most recently released tiles
// within the given bytes, every sample counted at its full size.
TYPED_TEST( SessionTiles, ClearingKeepsTheNewestSparesWithinTheirBytes )
{
   // The cache here is standalone, with no session, so the module need not be installed.
   pcl::GenericImage<TypeParam> image = NoiseImage<TypeParam>( 300, 200, pcl::ColorSpace::RGB, 1, 7 );
   const size_t sampleBytes = sizeof( typename TypeParam::sample );
   // RGB plus one alpha channel, so 4 samples per pixel.
   EXPECT_EQ( image.ImageSize(), size_t( 300 * 200 * 4 ) * sampleBytes );

   // Saved in grid order, released in the same order: the last two tiles of
   // the bottom row (72 pixels high) are the newest spares.
   const size_t newest = size_t( 44 * 72 * 4 ) * sampleBytes;
   const size_t newestTwo = newest + size_t( 128 * 72 * 4 ) * sampleBytes;
   // Tiles are kept whole, newest first, while they fit. A budget one byte short of the newest two
   // keeps only the newest 44×72 tile, and a budget of 0 keeps none.
   const std::pair<size_t, size_t> budgetsAndKept[] = {
      { 0, 0 }, { newest, newest }, { newestTwo - 1, newest }, { newestTwo, newestTwo } };
   for ( auto [budget, kept] : budgetsAndKept )
   {
      TileCache cache;
      cache.Layout( 300, 200 );
      // This wraps the local image without owning it and saves all six tiles in grid order.
      cache.Save( pcl::ImageVariant( &image ), { 0, 0, 300, 200 } );
      cache.Clear( budget );
      EXPECT_EQ( cache.SpareBytes(), kept ) << budget;
   }
}

TEST_F( InterfaceTest, BeginningASessionAddsTheViewAndItsMaskAsTargets )
{
   TestWindow& image = host.OpenWindow( "Image", GreyImage( 20, 20 ) );
   TestWindow& mask = host.OpenWindow( "Mask", GreyImage( 20, 20 ) );
   image.mask = &mask;
   // The target is added whether or not the mask is enabled.
   image.maskEnabled = false;  // a disabled mask is a target all the same
   ui->BeginSession( host.MainViewOf( image ) );
   // The host logs requests in order: the view's target first, then its mask.
   EXPECT_EQ( host.requests, ( Requests{ "add-target Image", "add-target Mask" } ) );
   ASSERT_NE( ui->sessionView, nullptr );
   EXPECT_TRUE( *ui->sessionView == host.MainViewOf( image ) );
}

TEST_F( InterfaceTest, EndingASessionRemovesTheMaskItAdded )
{
   TestWindow& image = host.OpenWindow( "Image", GreyImage( 20, 20 ) );
   TestWindow& mask = host.OpenWindow( "Mask", GreyImage( 20, 20 ) );
   TestWindow& newMask = host.OpenWindow( "NewMask", GreyImage( 20, 20 ) );
   image.mask = &mask;
   ui->BeginSession( host.MainViewOf( image ) );
   // EndSession must remove the mask it added ("Mask"), not the one now set. It removes the mask
   // before the image, the reverse of the order they were added.
   image.mask = &newMask;  // the mask changes during the session
   host.requests.clear();
   ui->EndSession();
   EXPECT_EQ( host.requests, ( Requests{ "remove-target Mask", "remove-target Image" } ) );
   EXPECT_TRUE( host.dynamicTargets.empty() );
}

// Without a session there are no targets to remove, yet history, redo history, tiles, flags and
// the pressed button are all reset.
TEST_F( InterfaceTest, EndingWithoutSessionResetsStateAndMakesNoTargetCalls )
{
   ui->history.Add( StrokeWithBounds( { 0, 0, 1, 1 } ) );
   ui->redoHistory.Add( StrokeWithBounds( { 0, 0, 1, 1 } ) );
   ui->busy = ui->offsetPending = true;
   ui->pressedButton = 1;
   ui->EndSession();
   EXPECT_TRUE( host.requests.empty() );
   EXPECT_TRUE( ui->history.IsEmpty() );
   EXPECT_TRUE( ui->redoHistory.IsEmpty() );
   EXPECT_TRUE( ui->tiles.Tiles().IsEmpty() );
   EXPECT_FALSE( ui->busy || ui->offsetPending );
   EXPECT_EQ( ui->pressedButton, 0 );
}

TEST_F( InterfaceTest, BeginningOnAnotherViewEndsTheFirstSession )
{
   TestWindow& first = host.OpenWindow( "First", GreyImage( 300, 20 ) );
   TestWindow& mask = host.OpenWindow( "Mask", GreyImage( 300, 20 ) );
   TestWindow& second = host.OpenWindow( "Second", GreyImage( 20, 300 ) );
   first.mask = &mask;
   ui->BeginSession( host.MainViewOf( first ) );
   ui->SaveTiles( { 0, 0, 300, 20 } );
   ui->history.Add( StrokeWithBounds( { 0, 0, 1, 1 } ) );
   host.requests.clear();

   // Beginning on another view first ends the old session (mask, then image) before adding the new
   // view. The new view has no mask, so only one target is added.
   ui->BeginSession( host.MainViewOf( second ) );
   EXPECT_EQ( host.requests, ( Requests{ "remove-target Mask", "remove-target First", "add-target Second" } ) );
   EXPECT_TRUE( ui->history.IsEmpty() );
   // The grid is laid out again for 20×300: one 128-pixel column and three rows.
   EXPECT_EQ( ui->tiles.Rows(), 3 );
   EXPECT_EQ( ui->tiles.Cols(), 1 );
   EXPECT_TRUE( ui->tiles.IsEmpty() );
}

TEST_F( InterfaceTest, UpdatingTheSnapshotTellsTheHostFirst )
{
   TestWindow& window = host.OpenWindow( "Image", GreyImage( 300, 20 ) );
   ui->BeginSession( host.MainViewOf( window ) );
   ui->TakeSnapshots( host.MainViewOf( window ) );
   // A direct save gives UpdateSnapshot something to discard.
   ui->snapshotTiles.Save( window.mainView.image, { 0, 0, 10, 10 } );
   host.requests.clear();
   ui->UpdateSnapshot();
   EXPECT_EQ( host.requests, Requests{ "broadcast Image" } );
   EXPECT_TRUE( ui->snapshotTiles.IsEmpty() );
   // The snapshot grid stays laid out for the 300-wide image, which gives three columns.
   EXPECT_EQ( ui->snapshotTiles.Cols(), 3 );
}

} // namespace
} // namespace test
