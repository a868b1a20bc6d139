// An image window painting when memory runs out: every allocation of the
// paint in turn fails (the host's own; Qt's are made sure of beforehand).
// The screen then shows either what it showed before or the whole new
// picture, never a crash, and once memory is back the window shows the
// image as it is without being asked again.

#include "allocation/FailingAllocator.h"
#include "host/HostTestImages.h"
#include "host/QtTestApplication.h"
#include "host/WidgetAlone.h"

#include "core/ImageWindow.h"
#include "gui/ImageRendering.h"
#include "gui/ImageWindowWidget.h"
#include "interactive/Workspace.h"

#include <QElapsedTimer>
#include <QScreen>

#include <gtest/gtest.h>

#include <functional>
#include <new>

namespace
{

using corvane_host::ImageWindow;
using corvane_host::ImageWindowWidget;

constexpr int patienceMilliseconds = 5000;

// A 200 x 150 ramp in a 150 x 100 viewport at zoom 2, with a preview.
class PaintingTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      window = &corvane_host::Workspace::Instance().Open(
         "image", RampImage<pcl::UInt16PixelTraits>( 200, 150, 1, pcl::ColorSpace::Gray ) );
      window->CreatePreview( "p", pcl::Rect{ 20, 10, 90, 60 } );
      widget = new ImageWindowWidget( *window, &top );
      ShowAlone( *widget, top, QSize( 150, 100 ) );
      widget->SetZoom( 2 );
      ASSERT_TRUE( ShowsTheImageInTime() );
   }

   void TearDown() override
   {
      delete widget;
      corvane_host::Workspace::Instance().CloseAll();
   }

   // The window's viewport as the screen shows it: the offscreen platform's
   // backing store.
   QImage Shown() const
   {
      const QRect area( widget->viewport()->mapTo( &top, QPoint( 0, 0 ) ), widget->viewport()->size() );
      return top.screen()->grabWindow( top.winId() ).toImage().convertToFormat( QImage::Format_RGB32 ).copy( area );
   }

   // The current view rendered afresh.
   QImage Image() const
   {
      return corvane_host::RenderViewport( window->CurrentView().Image(), window->Viewport(),
                                           widget->viewport()->rect() );
   }

   bool ShowsTheImageInTime() const
   {
      QElapsedTimer waited;
      waited.start();
      while ( Shown() != Image() )
      {
         if ( waited.elapsed() > patienceMilliseconds )
            return false;
         QApplication::processEvents( QEventLoop::WaitForMoreEvents, 20 );
      }
      return true;
   }

   static void WaitMilliseconds( int milliseconds )
   {
      QElapsedTimer waited;
      waited.start();
      while ( waited.elapsed() < milliseconds )
         QApplication::processEvents( QEventLoop::WaitForMoreEvents, 10 );
   }

   QApplication& application = QtTestApplication();  // before any widget
   QWidget top;
   ImageWindow* window = nullptr;
   ImageWindowWidget* widget = nullptr;
};

TEST_F( PaintingTest, APaintThatRunsOutOfMemoryDrawsNothingAndIsDoneOnceMemoryIsBack )
{
   int fills = 0;
   auto fill = [&] { static_cast<pcl::UInt16Image&>( window->MainView().Image() ).Fill( uint16_t( 1000 * ++fills ) ); };
   // What changes before the paint, and the paint, with memory running out.
   const struct
   {
      const char* name;
      std::function<void()> change, paint;
   } cases[] = {
      { "the image changes", [&] { fill(); widget->RegenerateViewport(); }, [&] { widget->viewport()->repaint(); } },
      // A view of another size needs a new rendering of the viewport.
      { "the window shows another view",
        [&] { window->SelectView( &window->CurrentView() == &window->MainView() ? *window->FindView( "p" )
                                                                                  : window->MainView() ); },
        [&] { widget->viewport()->repaint(); } },
      // The request for a redraw, a frame after the last one: it asks Qt for
      // the repaint at once.
      { "the image changes and a redraw is asked for",
        [&] {
           fill();
           WaitMilliseconds( 60 );
        },
        [&] { widget->RegenerateViewport(); } },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE( c.name );
      c.change();
      QImage before = Shown();
      ForEachFailingAllocation( c.paint, [&]( bool threw ) {
         EXPECT_FALSE( threw );
         const QImage shown = Shown();
         EXPECT_TRUE( shown == before || shown == Image() ) << "a part was drawn";
         ASSERT_TRUE( ShowsTheImageInTime() );
         c.change();
         before = Shown();
      } );
   }
}

// A picture of the whole view either comes whole or fails with
// std::bad_alloc, and the window's viewport stays as it was.
TEST_F( PaintingTest, APictureAtZoomOneThatRunsOutOfMemoryLeavesTheViewportAsItWas )
{
   const corvane_host::Viewport kept = window->Viewport();
   const QImage expected = corvane_host::RenderViewport(
      window->MainView().Image(), [&] {
         corvane_host::Viewport one = kept;
         one.SetZoom( 1 );
         one.SetSize( 200, 150 );
         one.SetScroll( 0, 0 );
         return one;
      }(),
      QRect( 0, 0, 200, 150 ) );
   QImage picture;
   ForEachFailingAllocation( [&] { picture = widget->RenderAtZoomOne(); },
                             [&]( bool threw ) {
                                const corvane_host::Viewport& now = window->Viewport();
                                EXPECT_EQ( now.Zoom(), kept.Zoom() );
                                EXPECT_EQ( now.Width(), kept.Width() );
                                EXPECT_EQ( now.Height(), kept.Height() );
                                EXPECT_EQ( now.ScrollX(), kept.ScrollX() );
                                EXPECT_EQ( now.ScrollY(), kept.ScrollY() );
                                if ( !threw )
                                {
                                   EXPECT_TRUE( picture == expected );
                                }
                             } );
}

} // namespace
