// A stroke on screen: 200 mouse moves along the diagonal of a 6000 × 4000 RGB
// 32-bit float image shown at zoom fit in the host's image window (Qt's
// offscreen platform), each move painted and its events processed before
// the next, until the display shows the whole stroke, against painting the
// stroke's dabs directly, in the same run; both as processor time, each the
// best of five rounds. The host's work per redraw is bounded by what is
// visible at the zoom, so the goal is at most 1.5 × the direct painting,
// display included.

#include "BenchSummary.h"
#include "interface/CorvaneInterface.h"
#include "module/CorvaneProcess.h"
#include "painting/DirectPainter.h"
#include "support/ModuleFixture.h"
#include "support/TestImages.h"

#include "core/HostFunctions.h"
#include "gui/GuiApplication.h"
#include "gui/ImageWindowWidget.h"
#include "gui/InterfaceWindowWidget.h"
#include "gui/QtControlToolkit.h"
#include "interactive/InterfaceRegistry.h"
#include "interactive/Workspace.h"
#include "platform/HostServices.h"

#include <QApplication>
#include <QMouseEvent>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace
{

constexpr int imageWidth = 6000;
constexpr int imageHeight = 4000;
constexpr int moves = 200;

struct DisplayFigures
{
   double stroke = 0;
   double again = 0;  // the same stroke once more: its tiles saved already
   double hover = 0;  // the same moves without a button: the event loop and the cursor
   double direct = 0;
   size_t dabs = 0;
};

DisplayFigures& Figures()
{
   static DisplayFigures figures;
   return figures;
}

// The processor time the calling thread spends in f: the host paces its
// repaints to the screen's frames, and the time it waits for a frame is no
// work. The interactive road paints on the calling thread alone.
template <class F>
double SecondsOf( F&& f )
{
   auto now = [] {
      timespec t{};
      clock_gettime( CLOCK_THREAD_CPUTIME_ID, &t );
      return double( t.tv_sec ) + t.tv_nsec * 1e-9;
   };
   const double start = now();
   f();
   return now() - start;
}

// The shortest of the times so far, the first one taken as it is: each
// round is measured whole again, and the best shows the work without the
// machine's other load.
double Best( double sofar, double measured )
{
   return sofar > 0 ? std::min( sofar, measured ) : measured;
}

// Processes events until the widget shows everything asked of it.
void WaitForDisplay( const corvane_host::ImageWindowWidget& widget )
{
   while ( widget.RepaintPending() )
      QApplication::processEvents( QEventLoop::WaitForMoreEvents );
   QApplication::processEvents();
}

// The module linked in and initialised with the host's functions, as the host
// does when it loads it; the Qt application on the offscreen platform, with
// the GUI's controls for the interface's panel.
QApplication& Application()
{
   static QApplication* application = [] {
      InstallCorvaneModuleOnce();
      InitializePixInsightModule( corvane_host::ResolveHostFunction, pcl::HostApiVersion );
      auto created = corvane_host::CreateApplication( true );
      static corvane_host::QtControlToolkit controls;
      corvane_host::ControlToolkit::SetCurrent( &controls );
      return created.release();
   }();
   // Other benchmarks of this program may have put another host in place.
   pcl::SetHostServices( pcl::ResolveHostServices( corvane_host::ResolveHostFunction ) );
   return *application;
}

void SendMouse( QWidget* viewport, corvane_host::ImageWindow& window, QEvent::Type type, pcl::DPoint image,
                Qt::MouseButton button, Qt::MouseButtons held )
{
   const pcl::DPoint at = window.Viewport().ImageToViewport( image );
   const QPointF local( at.x, at.y );
   QMouseEvent event( type, local, viewport->mapToGlobal( local ), button, held, Qt::NoModifier );
   QApplication::sendEvent( viewport, &event );
}

void BM_StrokeOnScreen( benchmark::State& state )
{
   Application();
   auto& workspace = corvane_host::Workspace::Instance();
   corvane_host::ImageWindow& window = workspace.Open(
      "display", pcl::ImageVariant::Owning( test::NoiseImage<pcl::FloatPixelTraits>( imageWidth, imageHeight,
                                                                                      pcl::ColorSpace::RGB, 0, 99 ) ) );
   corvane_host::ImageWindowWidget widget( window );
   widget.resize( 1200, 820 );
   widget.show();
   widget.ZoomToFit();
   QApplication::processEvents();
   corvane_host::InterfaceWindow& interfaceWindow =
      *corvane_host::InterfaceRegistry::Instance().ForProcess( *TheCorvaneProcess );
   corvane_host::InterfaceWindowWidget interfaceWidget( interfaceWindow );
   corvane_host::LaunchInterface( interfaceWindow, *TheCorvaneProcess );
   QWidget* viewport = widget.viewport();
   const pcl::DPoint from{ 100, 100 }, to{ imageWidth - 100.0, imageHeight - 100.0 };

   for ( auto _ : state )
   {
      TheCorvaneInterface->EndSession();
      SendMouse( viewport, window, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton );  // the session
      SendMouse( viewport, window, QEvent::MouseButtonRelease, from, Qt::LeftButton, Qt::NoButton );
      QApplication::processEvents();
      // The moves along the diagonal, each one's events processed before
      // the next, with the buttons held.
      auto moveAlong = [&]( Qt::MouseButtons held ) {
         for ( int i = 1; i <= moves; ++i )
         {
            const double t = double( i ) / moves;
            SendMouse( viewport, window, QEvent::MouseMove,
                       { from.x + t * ( to.x - from.x ), from.y + t * ( to.y - from.y ) }, Qt::NoButton, held );
            QApplication::processEvents();
         }
      };
      auto paintStroke = [&] {
         SendMouse( viewport, window, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton );
         QApplication::processEvents();
         moveAlong( Qt::LeftButton );
         SendMouse( viewport, window, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton );
         WaitForDisplay( widget );
      };
      auto hover = [&] {
         moveAlong( Qt::NoButton );
         WaitForDisplay( widget );
      };
      DisplayFigures& f = Figures();
      f.hover = Best( f.hover, SecondsOf( hover ) );
      f.stroke = Best( f.stroke, SecondsOf( paintStroke ) );
      f.again = Best( f.again, SecondsOf( paintStroke ) );

      const StrokeRecord& stroke = std::as_const( TheCorvaneInterface->history )[0];
      auto& image = static_cast<pcl::Image&>( window.Image() );
      f.dabs = stroke.points.Length();
      f.direct = Best( f.direct, SecondsOf( [&] {
                          for ( const SequenceEntry& point : stroke.points )
                             PaintDabDirect( image, image, stroke.brush, point );
                       } ) );
   }
   TheCorvaneInterface->ExitDynamicMode();
   widget.Detach();
}

BENCHMARK( BM_StrokeOnScreen )->Unit( benchmark::kMillisecond )->Iterations( 5 );

const bool s_summary = benchsummary::Register( [] {
   const DisplayFigures& f = Figures();
   if ( f.direct <= 0 )
      return;
   std::printf( "\nA stroke of %d moves across %d x %d RGB float at zoom fit, displayed (offscreen)\n", moves,
                imageWidth, imageHeight );
   std::printf( "  %zu dabs: stroke with display %.1f ms / direct painting %.1f ms = %.2f (goal <= 1.5)\n", f.dabs,
                f.stroke * 1e3, f.direct * 1e3, f.stroke / f.direct );
   std::printf( "  the same stroke again, its tiles saved already: %.1f ms = %.2f\n", f.again * 1e3,
                f.again / f.direct );
   std::printf( "  the same moves without painting (event loop and cursor alone): %.1f ms = %.2f\n", f.hover * 1e3,
                f.hover / f.direct );
} );

} // namespace
