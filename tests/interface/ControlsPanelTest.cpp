// The controls panel: what it shows before and during a session, the history
// label, the brush preview and the handlers of its controls.

#include "interface/BrushPreview.h"
#include "interface/ControlsPanel.h"
#include "interface/InterfaceTestFixture.h"
#include "module/CorvaneProcess.h"
#include "platform/Bitmap.h"
#include "platform/KernelFilter.h"
#include "support/TestImages.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace test
{
namespace
{

using Requests = std::vector<std::string>;

// Opaque black and white as ARGB pixel values of the fake host's bitmaps.
constexpr uint32_t black = 0xFF000000u;
constexpr uint32_t white = 0xFFFFFFFFu;

class ControlsPanelTest : public InterfaceTest
{
protected:
   ControlsPanelTest()
      : window( host.OpenWindow( "Image", pcl::ImageVariant::Owning( FilledImage<pcl::FloatPixelTraits>(
                                             200, 120, pcl::ColorSpace::Gray, 0.25f ) ) ) )
   {
      bool dynamic = false;
      unsigned flags = 0;
      // Launch builds the panel without beginning a session, which is why the first test finds
      // everything disabled.
      ui->Launch( *TheCorvaneProcess, nullptr, dynamic, flags );
      panel = ui->GUI;
   }

   // Returns the fake host's record of a control, which holds what the control currently shows and
   // whether it is enabled.
   TestControl& Shown( const pcl::Control& control ) const { return host.ControlOf( control ); }

   using Controls = std::vector<const pcl::Control*>;
   // The brush controls are enabled throughout a session, the undo buttons only while there are
   // strokes, and the redo buttons only while there are undone strokes.
   Controls BrushControls() const
   {
      return { &panel->Size_NumericControl, &panel->Softness_NumericControl, &panel->Opacity_NumericControl,
               &panel->BrushSwatch_Control };
   }
   Controls UndoButtons() const { return { &panel->Delete_ToolButton, &panel->UndoAll_ToolButton, &panel->Undo_ToolButton }; }
   Controls RedoButtons() const { return { &panel->Redo_ToolButton, &panel->RedoAll_ToolButton }; }

   // A stroke painted with the mouse (the first press only begins the
   // session).
   void PaintStroke( double x0, double y0, double x1, double y1 )
   {
      pcl::View view = host.MainViewOf( window );
      // Each of the fake host's mouse events is sent to the window's main view in the order a real
      // stroke would produce them.
      ui->DynamicMousePress( view, { x0, y0 }, pcl::MouseButton::Left, pcl::MouseButton::Left, 0 );
      ui->DynamicMouseMove( view, { x1, y1 }, pcl::MouseButton::Left, 0 );
      ui->DynamicMouseRelease( view, { x1, y1 }, pcl::MouseButton::Left, 0, 0 );
   }

   void BeginSession()
   {
      ui->BeginSession( host.MainViewOf( window ) );
      // Refreshes the panel so that it shows the new session before a test reads it.
      ui->UpdateControls();
   }

   // The returned bitmap belongs to the host. Tests that compare two previews copy the first
   // before painting the second.
   const TestBitmap& Preview( const BrushSettings& brush )
   {
      ui->brush = brush;
      return host.Paint( panel->BrushSwatch_Control );
   }

   TestWindow& window;
   CorvaneInterface::GUIData* panel = nullptr;
};

TEST_F( ControlsPanelTest, BeforeASessionEverythingIsDisabledAndShowsTheNewBrush )
{
   for ( const Controls& controls : { BrushControls(), UndoButtons(), RedoButtons() } )
      for ( const pcl::Control* control : controls )
         EXPECT_FALSE( Shown( *control ).enabled ) << Shown( *control ).objectId;
   EXPECT_EQ( Shown( panel->History_Label ).text, "No view selected" );
   EXPECT_EQ( Shown( panel->Size_NumericControl ).value, 75 );
   EXPECT_EQ( Shown( panel->Softness_NumericControl ).value, 0.5 );
   EXPECT_EQ( Shown( panel->Opacity_NumericControl ).value, 1.0 );
   // The fake host refuses to click a disabled control by throwing.
   EXPECT_THROW( host.Click( panel->BrushSwatch_Control ), std::logic_error );
}

TEST_F( ControlsPanelTest, SizesAreLogicalPixelsTimesTheDisplayPixelRatio )
{
   host.displayPixelRatio = 2;
   // A second panel is built after the ratio is set, because the fixture's panel was built at
   // ratio 1.
   CorvaneInterface::GUIData scaled( *ui );
   const TestControl& size = Shown( scaled.Size_NumericControl );
   const TestControl& softness = Shown( scaled.Softness_NumericControl );
   // The swatch is 80 logical pixels wide and the slider 200. Widths counted in characters are
   // doubled as well, as are the margin (8) and the spacing (6).
   EXPECT_EQ( Shown( scaled.BrushSwatch_Control ).width, 160 );
   EXPECT_EQ( Shown( scaled.BrushSwatch_Control ).height, 160 );
   EXPECT_EQ( size.sliderMinWidth, 400 );
   EXPECT_EQ( size.labelWidth, 6 * 2 * testCharacterWidth );      // "Size:" and a letter
   EXPECT_EQ( softness.labelWidth, 10 * 2 * testCharacterWidth );  // "Softness:" and a letter
   EXPECT_EQ( Shown( scaled.Opacity_NumericControl ).labelWidth, softness.labelWidth );
   EXPECT_EQ( size.editWidth, 8 * 2 * testCharacterWidth );
   const TestSizer& global = *InteractiveTestHost::InterfaceWindow()->sizer;
   EXPECT_EQ( global.margin, 16 );
   EXPECT_EQ( global.spacing, 12 );
   EXPECT_TRUE( InteractiveTestHost::InterfaceWindow()->fixedSize );
   EXPECT_EQ( Shown( scaled.Delete_ToolButton ).icon.resource, ":/icons/delete@2x.png" );
}

TEST_F( ControlsPanelTest, TheHistoryLabelAndButtonsFollowTheStrokes )
{
   struct Case
   {
      size_t strokes, undone;
      const char* label;
   };
   // The label reads strokes over strokes plus undone strokes, and "No strokes" when both are
   // zero. With every stroke undone it still shows the total, 0/3.
   const Case cases[] = {
      { 0, 0, "History: No strokes" },
      { 2, 1, "History: 2/3" },
      { 0, 3, "History: 0/3" },
      { 3, 0, "History: 3/3" },
   };
   BeginSession();
   for ( const Case& c : cases )
   {
      ui->history.Clear();
      ui->redoHistory.Clear();
      for ( size_t i = 0; i < c.strokes; ++i )
         ui->history.Add( StrokeWithBounds( { 0, 0, 1, 1 } ) );
      for ( size_t i = 0; i < c.undone; ++i )
         ui->redoHistory.Add( StrokeWithBounds( { 0, 0, 1, 1 } ) );
      ui->UpdateControls();
      EXPECT_EQ( Shown( panel->History_Label ).text, c.label );
      for ( const pcl::Control* control : BrushControls() )
         EXPECT_TRUE( Shown( *control ).enabled ) << Shown( *control ).objectId << ' ' << c.label;
      for ( const pcl::Control* control : UndoButtons() )
         EXPECT_EQ( Shown( *control ).enabled, c.strokes > 0 ) << Shown( *control ).objectId << ' ' << c.label;
      for ( const pcl::Control* control : RedoButtons() )
         EXPECT_EQ( Shown( *control ).enabled, c.undone > 0 ) << Shown( *control ).objectId << ' ' << c.label;
   }
}

TEST_F( ControlsPanelTest, HistoryButtonsRunTheirOperations )
{
   // This first stroke only begins the session, so the three strokes after it make 3/3.
   PaintStroke( 1, 1, 1, 1 );
   PaintStroke( 20, 20, 60, 20 );
   PaintStroke( 20, 60, 60, 60 );
   PaintStroke( 20, 100, 60, 100 );
   EXPECT_EQ( Shown( panel->History_Label ).text, "History: 3/3" );
   struct Step
   {
      const pcl::ToolButton* button;
      const char* label;
   };
   // Each step starts from the previous one. Delete removes the newest stroke for good, so the
   // total drops from 3 to 2.
   const Step steps[] = {
      { &panel->Undo_ToolButton, "History: 2/3" },    { &panel->UndoAll_ToolButton, "History: 0/3" },
      { &panel->Redo_ToolButton, "History: 1/3" },    { &panel->RedoAll_ToolButton, "History: 3/3" },
      { &panel->Delete_ToolButton, "History: 2/2" },
   };
   for ( const Step& step : steps )
   {
      host.Click( *step.button );
      EXPECT_EQ( Shown( panel->History_Label ).text, step.label ) << Shown( *step.button ).objectId;
   }
}

TEST_F( ControlsPanelTest, AnImportedSizeZeroShowsOneWithSoftnessDisabledUntilTheSizeIsRaised )
{
   BeginSession();
   ui->brush.size = 0;
   ui->UpdateControls();
   // A size of 0 is shown as 1, the least the control can show, while softness is disabled because
   // a size-0 brush has nothing to soften.
   EXPECT_EQ( Shown( panel->Size_NumericControl ).value, 1 );
   EXPECT_EQ( ui->brush.size, 0 );  // showing a value edits nothing
   EXPECT_FALSE( Shown( panel->Softness_NumericControl ).enabled );
   EXPECT_TRUE( Shown( panel->Size_NumericControl ).enabled );

   // Entering a size writes it into the brush, and softness becomes editable again once the size
   // is above 0.
   host.Enter( panel->Size_NumericControl, 3 );
   EXPECT_EQ( ui->brush.size, 3 );
   EXPECT_TRUE( Shown( panel->Softness_NumericControl ).enabled );
}

TEST_F( ControlsPanelTest, ShownValuesAreRoundedAndLimitedToTheControls )
{
   BeginSession();
   ui->brush.softness = 0.256f;
   ui->brush.opacity = 0.001f;
   ui->brush.size = 300;
   ui->UpdateControls();
   // Values are shown to two decimals and raised to the control's least value: 0.256 shows as 0.26
   // and 0.001 as 0.01. A size of 300 shows as 255, while the brush keeps 300.
   EXPECT_DOUBLE_EQ( Shown( panel->Softness_NumericControl ).value, 0.26 );
   EXPECT_DOUBLE_EQ( Shown( panel->Opacity_NumericControl ).value, 0.01 );
   EXPECT_EQ( Shown( panel->Size_NumericControl ).value, 255 );
   EXPECT_EQ( ui->brush.size, 300 );
}

TEST_F( ControlsPanelTest, EditsGoIntoTheBrushAndRepaintTheSwatchAndTheCursor )
{
   BeginSession();
   ui->brush.size = 10;
   ui->cursorX = 50;
   ui->cursorY = 40;
   ui->mouseInside = true;
   host.requests.clear();
   host.Enter( panel->Size_NumericControl, 20 );
   // The old circle's box (50 ± 10, 40 ± 10) and the new one's (±20) are both updated, each
   // widened by half a pixel, and then the swatch is repainted.
   EXPECT_EQ( host.requests, ( Requests{ "update Image 39.5 29.5 60.5 50.5", "update Image 29.5 19.5 70.5 60.5",
                                         "repaint BrushSwatch_Control" } ) );

   host.Enter( panel->Softness_NumericControl, 0.25 );
   host.Enter( panel->Opacity_NumericControl, 0.3 );
   EXPECT_EQ( ui->brush.softness, 0.25f );
   EXPECT_EQ( ui->brush.opacity, 0.3f );
   EXPECT_EQ( ui->brush.size, 20 );
   // One repaint of the swatch for each of the three edits.
   EXPECT_EQ( host.RequestsStartingWith( "repaint" ).size(), 3u );
}

TEST_F( ControlsPanelTest, ClickingTheSwatchTogglesTheColourAndInvertsThePreview )
{
   BeginSession();
   const TestBitmap whiteBrush = Preview( BrushSettings{ 40, 0.5f, 1.0f, 1 } );
   for ( int button : { pcl::MouseButton::Left, pcl::MouseButton::Right } )
   {
      const uint32_t colourBefore = ui->brush.color;
      host.Click( panel->BrushSwatch_Control, button );
      // Either mouse button toggles the colour between zero and non-zero.
      EXPECT_NE( ui->brush.color != 0, colourBefore != 0 );
   }
   // After the two toggles above the brush is white again, so this third click makes it black.
   host.Click( panel->BrushSwatch_Control );
   EXPECT_EQ( ui->brush.color, 0u );
   const TestBitmap blackBrush = host.Paint( panel->BrushSwatch_Control );
   ASSERT_EQ( blackBrush.pixels.size(), whiteBrush.pixels.size() );
   for ( std::size_t i = 0; i < whiteBrush.pixels.size(); ++i )
      ASSERT_EQ( blackBrush.pixels[i], black | ~whiteBrush.pixels[i] ) << i;
   // The corner is background: black behind a white brush and white behind a black one.
   EXPECT_EQ( whiteBrush.Pixel( 0, 0 ), black );
   EXPECT_EQ( blackBrush.Pixel( 0, 0 ), white );
}

TEST_F( ControlsPanelTest, ThePreviewIsDrawnUnsmoothedOverTheWholeSwatch )
{
   Shown( panel->BrushSwatch_Control ).width = 80;
   Shown( panel->BrushSwatch_Control ).height = 80;
   const TestBitmap& preview = Preview( BrushSettings{} );
   // The bitmap keeps its own size whatever the swatch's size, and it is stretched over the whole
   // 80 × 80 swatch without smoothing.
   EXPECT_EQ( preview.width, brushPreviewSize );
   EXPECT_EQ( preview.height, brushPreviewSize );
   const DrawnBitmap& drawn = host.drawn.back();
   EXPECT_FALSE( drawn.smooth );
   EXPECT_EQ( ( std::vector<double>{ drawn.x0, drawn.y0, drawn.x1, drawn.y1 } ), ( std::vector<double>{ 0, 0, 80, 80 } ) );
}

// The preview's extent along its middle row: the first and last pixels that
// are not background.
struct Extent
{
   // Both stay -1 when the row has no pixel other than background.
   int first = -1;
   int last = -1;
   friend bool operator==( const Extent&, const Extent& ) = default;
};

Extent RowExtent( const TestBitmap& preview, int row )
{
   Extent extent;
   for ( int x = 0; x < preview.width; ++x )
      if ( preview.Pixel( x, row ) != black )
      {
         extent.first = extent.first < 0 ? x : extent.first;
         extent.last = x;
      }
   return extent;
}

TEST_F( ControlsPanelTest, ThePreviewIsCentredAndClippedToTheBitmap )
{
   struct Case
   {
      int size;
      int centre;     // the row and column of the kernel's centre
      Extent extent;  // along that row
   };
   // The extents fit a 128-pixel bitmap. Size 75 gives n = 151 coefficients, 151 / 4 = 37, offset
   // (128 − 37) / 2 = 45, and 38 pixels from 45 to 82. Size 400 gives n = 801, an offset of −36,
   // and a centre at −36 + 100 = 64.
   const Case cases[] = {
      { 75, 63, { 45, 82 } },    // offset 45, 151 coefficients in 38 pixels
      { 255, 63, { 0, 127 } },   // offset 0: the whole bitmap
      { 400, 64, { 0, 127 } },   // larger than the bitmap (an import): clipped
   };
   for ( const Case& c : cases )
   {
      const TestBitmap& preview = Preview( BrushSettings{ c.size, 0.5f, 1.0f, 1 } );
      EXPECT_EQ( RowExtent( preview, c.centre ), c.extent ) << c.size;
      EXPECT_EQ( preview.Pixel( c.centre, c.centre ), white ) << c.size;
   }
}

TEST_F( ControlsPanelTest, ASizeZeroBrushShowsItsCentreCoefficient )
{
   const TestBitmap& preview = Preview( BrushSettings{ 0, 0.5f, 0.5f, 1 } );
   // Size 0 leaves one coefficient, placed at offset (128 − 0) / 2 = 64. Opacity 0.5 times 255
   // truncates to 127.
   EXPECT_EQ( preview.Pixel( 64, 64 ), black + 127 * 0x010101u );  // 0.5 × 255, truncated
   for ( int row = 0; row < brushPreviewSize; ++row )
      EXPECT_EQ( RowExtent( preview, row ), row == 64 ? ( Extent{ 64, 64 } ) : Extent{} ) << row;
}

TEST_F( ControlsPanelTest, AHardBrushShowsOnlyCoefficientsAboveOneTenth )
{
   struct Case
   {
      float opacity;
      uint32_t centre;
   };
   // With softness 0 the brush is hard, and coefficients of 0.1 or less are left as background.
   // Opacity 0.2 gives 0.2 × 255 = 51 at the centre.
   const Case cases[] = {
      { 0.1f, black },  // every coefficient is 0.1 at most: only the background
      { 0.05f, black },
      { 0.2f, black + 51 * 0x010101u },
      { 1.0f, white },
   };
   for ( const Case& c : cases )
   {
      const TestBitmap& preview = Preview( BrushSettings{ 30, 0.0f, c.opacity, 1 } );
      EXPECT_EQ( preview.Pixel( 63, 63 ), c.centre ) << c.opacity;
      if ( c.centre == black )
      {
         for ( uint32_t pixel : preview.pixels )
            ASSERT_EQ( pixel, black ) << c.opacity;
      }
   }
}

// The preview drawn from the whole kernel, every coefficient in turn, each
// 4 × 4 block's pixel left with the last of its block: what the swatch
// showed when it built the whole kernel for every repaint.
std::vector<uint32_t> PreviewOfTheWholeKernel( const BrushSettings& brush )
{
   const bool whiteBrush = brush.color != 0;
   // The background is black behind a white brush and white behind a black one.
   std::vector<uint32_t> pixels( brushPreviewSize * brushPreviewSize, whiteBrush ? black : white );
   const pcl::KernelFilter kernel = brush.CreateKernel();
   const float* weights = std::as_const( kernel ).Coefficients().Begin();
   const int n = 2 * brush.size + 1;
   // Size 0 builds a 3 × 3 kernel, of which only index 4, its centre, is shown, since n is 1.
   if ( brush.size == 0 )
      weights += 4;  // the centre of the 3 × 3 kernel of size 0
   const int offset = ( brushPreviewSize - n / 4 ) / 2;
   for ( int i = 0; i < n; ++i )
      for ( int j = 0; j < n; ++j )
      {
         // Each 4 × 4 block of coefficients falls on one pixel, and the later coefficients of a
         // block overwrite the earlier ones.
         const int x = offset + j / 4, y = offset + i / 4;
         // Coefficients outside the bitmap are skipped, which clips brushes whose n / 4 exceeds
         // the bitmap (offset below zero).
         if ( x < 0 || y < 0 || x >= brushPreviewSize || y >= brushPreviewSize )
            continue;
         const float c = weights[size_t( i ) * size_t( n ) + size_t( j )];
         const float v = brush.softness == 0 && double( c ) <= 0.1 ? 0.0f : c * 255.0f;
         // The level is truncated and capped at 255. A black brush shows 255 minus it.
         const uint32_t g = uint32_t( std::min( int( v ), 255 ) );
         pixels[size_t( y ) * brushPreviewSize + size_t( x )] = black + ( whiteBrush ? g : 255 - g ) * 0x010101u;
      }
   return pixels;
}

// The swatch computes only the coefficients it shows; its pixels are those
// of the whole kernel, for brushes smaller and larger than the bitmap, hard
// and soft, white and black.
TEST_F( ControlsPanelTest, ThePreviewShowsTheWholeKernelsPixels )
{
   // The sizes run from size 0 through brushes smaller than the bitmap, to size 255 filling it
   // exactly (511 / 4 = 127), and on to larger ones (256 and 401) that are clipped.
   for ( int32_t size : { 0, 1, 6, 75, 254, 255, 256, 401 } )
      for ( const BrushSettings& brush : { BrushSettings{ size, 0.5f, 1.0f, 1 }, BrushSettings{ size, 0.0f, 0.7f, 0 },
                                           BrushSettings{ size, 1.0f, 0.3f, 1 } } )
         EXPECT_EQ( Preview( brush ).pixels, PreviewOfTheWholeKernel( brush ) )
            << size << " " << brush.softness << " " << brush.opacity;
}

// A brush far larger than any kernel that fits in memory (an import can
// scale one so) is previewed like any other: the middle of its kernel,
// close to 1 everywhere the bitmap shows.
TEST_F( ControlsPanelTest, APreviewOfABrushTooLargeToBuildShowsItsMiddle )
{
   // 2 × 1000000000 + 1 still fits in an int, and only the shown coefficients are computed, so the
   // preview is drawn without building the kernel.
   const TestBitmap& preview = Preview( BrushSettings{ 1000000000, 0.5f, 1.0f, 1 } );
   for ( uint32_t pixel : preview.pixels )
      ASSERT_EQ( pixel, white );
}

} // namespace
} // namespace test
