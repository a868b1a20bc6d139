// The brush cursor and the history's keyboard shortcuts.

#include "interface/InterfaceTestFixture.h"
#include "platform/VectorGraphics.h"
#include "support/TestImages.h"

#include <vector>

namespace test
{
namespace
{

using Requests = std::vector<std::string>;

// Two windows, each 100 × 100 grey at 0.5. The session begins on "Image" only, with a size-10
// brush at (40.5, 30) and the mouse inside. Requests made while setting up are cleared so that
// they are not counted.
class BrushCursorTest : public InterfaceTest
{
protected:
   BrushCursorTest()
      : window( host.OpenWindow( "Image", pcl::ImageVariant::Owning( FilledImage<pcl::FloatPixelTraits>(
                                             100, 100, pcl::ColorSpace::Gray, 0.5f ) ) ) ),
        other( host.OpenWindow( "Other", pcl::ImageVariant::Owning( FilledImage<pcl::FloatPixelTraits>(
                                            100, 100, pcl::ColorSpace::Gray, 0.5f ) ) ) )
   {
      ui->BeginSession( host.MainViewOf( window ) );
      ui->brush.size = 10;
      ui->cursorX = 40.5;
      ui->cursorY = 30;
      ui->mouseInside = true;
      host.requests.clear();
   }

   // Clears earlier requests, lets the interface draw its dynamic graphics over the given window's
   // view, and returns what it asked the graphics to do.
   Requests Paint( TestWindow& on )
   {
      host.requests.clear();
      pcl::VectorGraphics graphics( nullptr );
      ui->DynamicPaint( host.MainViewOf( on ), graphics, {} );
      return host.requests;
   }

   TestWindow& window;
   TestWindow& other;
};

TEST_F( BrushCursorTest, TheCircleIsDrawnWithTheDifferenceOperatorAtTheZoom )
{
   window.zoom = 2;
   // At zoom 2 the cursor (40.5, 30) lands at (81, 60) and radius 10 becomes 20, giving the bounds
   // 61 40 101 80.
   EXPECT_EQ( Paint( window ), ( Requests{ "composition 22", "antialiasing on", "brush 0", "pen ffe0e0e0 1 1 1 0",
                                           "ellipse 61 40 101 80" } ) );
   ui->offsetPending = true;  // after an import: centred at the cursor plus the offset
   ui->offsetX = 4;
   ui->offsetY = -5;
   // The offset moves the centre to (44.5, 25). At zoom 2 that is (89, 50), and ±20 gives 69 30
   // 109 70.
   EXPECT_EQ( Paint( window ).back(), "ellipse 69 30 109 70" );
   // The other window has no session, so nothing is drawn over it.
   EXPECT_TRUE( Paint( other ).empty() );
}

TEST_F( BrushCursorTest, NoCircleBelowOneViewportPixelYetTheBoxStillCounts )
{
   // Radius 10 at zoom 0.05 is half a viewport pixel, and size 0 at zoom 1 is none. Neither draws
   // an ellipse, yet the cursor's box still needs updating.
   for ( auto [size, zoom] : { std::pair{ 10, 0.05 }, std::pair{ 0, 1.0 } } )
   {
      ui->brush.size = size;
      window.zoom = zoom;
      const Requests drawn = Paint( window );
      EXPECT_TRUE( drawn.empty() || drawn.back().rfind( "ellipse", 0 ) != 0 ) << size << ' ' << zoom;
      EXPECT_TRUE( ui->RequiresDynamicUpdate( host.MainViewOf( window ), { 40, 30, 41, 31 } ) );
   }
}

TEST_F( BrushCursorTest, UpdatesAreNeededWhereTheBoxIs )
{
   const pcl::View view = host.MainViewOf( window );
   // The box is the cursor ±10: x from 30.5 to 50.5 and y from 20 to 40. The reversed rectangle
   // only touches its corner (50.5, 40) and still counts, while one starting at x 50.6 misses it.
   EXPECT_TRUE( ui->RequiresDynamicUpdate( view, { 55, 45, 50.5, 40 } ) );  // reversed, touching (50.5, 40)
   EXPECT_FALSE( ui->RequiresDynamicUpdate( view, { 50.6, 0, 60, 100 } ) );
   EXPECT_FALSE( ui->RequiresDynamicUpdate( host.MainViewOf( other ), { 0, 0, 100, 100 } ) );
   // With the mouse outside, no rectangle needs an update, even one covering the whole image.
   ui->mouseInside = false;
   EXPECT_FALSE( ui->RequiresDynamicUpdate( view, { 0, 0, 100, 100 } ) );
}

TEST_F( BrushCursorTest, EnteringAndLeavingShowAndHideTheCircle )
{
   pcl::View view = host.MainViewOf( window );
   pcl::View elsewhere = host.MainViewOf( other );
   ui->DynamicMouseLeave( view );
   EXPECT_FALSE( ui->mouseInside );
   // The update is the box widened by half a pixel on each side: 30.5 to 50.5 becomes 30 to 51,
   // and 20 to 40 becomes 19.5 to 40.5.
   EXPECT_EQ( host.requests, Requests{ "update Image 30 19.5 51 40.5" } );

   host.requests.clear();
   // Entering a view without a session does not count as inside. Entering while busy is ignored
   // too, and requests no repaint.
   ui->DynamicMouseEnter( elsewhere );
   EXPECT_FALSE( ui->mouseInside );
   ui->busy = true;
   ui->DynamicMouseEnter( view );
   EXPECT_FALSE( ui->mouseInside );
   EXPECT_TRUE( host.requests.empty() );
   ui->busy = false;
   ui->DynamicMouseEnter( view );
   EXPECT_TRUE( ui->mouseInside );
   EXPECT_EQ( host.requests, Requests{ "update Image 30 19.5 51 40.5" } );
}

TEST_F( BrushCursorTest, Shortcuts )
{
   constexpr unsigned ctrl = pcl::KeyModifier::Control, shift = pcl::KeyModifier::Shift;
   struct Case
   {
      int key;
      unsigned modifiers;
      bool consumed;
      // Each case starts from two strokes in the history and one undone stroke waiting to be
      // redone.
      size_t historyAfter, redoAfter;  // from 2 strokes in the image and 1 undone
   };
   // With Control, 0x5A undoes one stroke, and with Control and Shift it undoes all. 0x59 with
   // Control redoes, even with the extra modifier bit 0x04. Without Control neither key is
   // consumed. 0x10000020 alone removes the last stroke without making it redoable, and with Shift
   // it is consumed but changes nothing.
   const Case cases[] = {
      { 0x5A, ctrl, true, 1, 2 },          { 0x5A, ctrl | shift, true, 0, 3 },
      { 0x5A, 0, false, 2, 1 },            { 0x5A, shift, false, 2, 1 },
      { 0x59, ctrl, true, 3, 0 },          { 0x59, ctrl | shift | 0x04, true, 3, 0 },
      { 0x59, 0, false, 2, 1 },            { 0x10000020, 0, true, 1, 1 },
      { 0x10000020, shift, true, 2, 1 },   { 0x41, ctrl, false, 2, 1 },
   };
   pcl::View view = host.MainViewOf( window );
   for ( const Case& c : cases )
   {
      // Both histories are rebuilt for each case, so no case depends on the ones before it.
      ui->history.Clear();
      ui->redoHistory.Clear();
      ui->history.Add( StrokeWithBounds( { 0, 0, 1, 1 } ) );
      ui->history.Add( StrokeWithBounds( { 1, 0, 2, 1 } ) );
      ui->redoHistory.Add( StrokeWithBounds( { 2, 0, 3, 1 } ) );
      EXPECT_EQ( ui->DynamicKeyPress( view, c.key, c.modifiers ), c.consumed ) << std::hex << c.key << ' ' << c.modifiers;
      EXPECT_EQ( ui->history.Length(), c.historyAfter ) << std::hex << c.key << ' ' << c.modifiers;
      EXPECT_EQ( ui->redoHistory.Length(), c.redoAfter ) << std::hex << c.key << ' ' << c.modifiers;
   }
   ui->EndSession();
   // Once the session has ended, no shortcut is consumed.
   EXPECT_FALSE( ui->DynamicKeyPress( view, 0x5A, ctrl ) );
}

} // namespace
} // namespace test
