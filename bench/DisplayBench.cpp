// A stroke on screen at a person's pace: 200 mouse moves along the diagonal
// of a 6000 × 4000 RGB 32-bit float image shown at zoom fit in the host's
// image window (1200 × 820, Qt's offscreen platform), a move every 8 ms as a
// hand gives them, with a radius-75 soft brush; between moves the event loop
// runs, and repaints the window when its frame is due. Each move's time is
// the processor time the interface thread spends from that move to the
// next (painting and whatever repaint falls in its interval); the waiting
// for the next move is no work. Reported for the first stroke of the
// process (cold) and for the strokes of later rounds (warm): mean, 95th
// percentile and worst. The goal: no move longer than a frame (16.7 ms),
// cold or warm. Also reported: the whole stroke against painting its dabs
// directly, and the same moves without painting (the event loop and the
// cursor alone).
//
// With CORVANE_BENCH_SMOKE set in the environment, one short round only
// (the test that checks the benchmark still runs).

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
#include <QEventLoop>
#include <QMouseEvent>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace
{

constexpr int imageWidth = 6000;
constexpr int imageHeight = 4000;
constexpr int windowWidth = 1200;
constexpr int windowHeight = 820;
constexpr std::chrono::microseconds movePace( 8000 );
constexpr double frameSeconds = 1.0 / 60;

// Moves per stroke and rounds: the full benchmark, or the smoke test's
// short round.
struct Plan
{
   int moves = 200;
   int rounds = 5;

   static Plan Chosen()
   {
      if ( std::getenv( "CORVANE_BENCH_SMOKE" ) != nullptr )
         return { 20, 1 };
      return {};
   }
};

// The times of moves, in seconds.
struct MoveTimes
{
   std::vector<double> seconds;

   void Add( const MoveTimes& more ) { seconds.insert( seconds.end(), more.seconds.begin(), more.seconds.end() ); }

   double Total() const
   {
      double total = 0;
      for ( double t : seconds )
         total += t;
      return total;
   }

   double Mean() const { return seconds.empty() ? 0 : Total() / double( seconds.size() ); }

   // The time that the given fraction of the moves do not exceed.
   double Percentile( double fraction ) const
   {
      if ( seconds.empty() )
         return 0;
      std::vector<double> sorted = seconds;
      std::sort( sorted.begin(), sorted.end() );
      const size_t rank = size_t( std::ceil( fraction * double( sorted.size() ) ) );
      return sorted[std::clamp<size_t>( rank, 1, sorted.size() ) - 1];
   }

   double Worst() const { return seconds.empty() ? 0 : *std::max_element( seconds.begin(), seconds.end() ); }

   int OverAFrame() const
   {
      return int( std::count_if( seconds.begin(), seconds.end(), []( double t ) { return t > frameSeconds; } ) );
   }
};

struct DisplayFigures
{
   MoveTimes cold;   // the moves of the process's first stroke
   MoveTimes warm;   // the moves of the strokes of later rounds
   MoveTimes hover;  // the same moves without a button, every round
   double coldStroke = 0;
   double warmStroke = 0;  // the fastest of the later rounds' strokes
   double direct = 0;      // the fastest of the rounds
   size_t dabs = 0;
};

DisplayFigures& Figures()
{
   static DisplayFigures figures;
   return figures;
}

// The processor time the calling thread has spent: the interactive road
// paints, and the host renders, on this thread alone.
double ThreadSeconds()
{
   timespec t{};
   clock_gettime( CLOCK_THREAD_CPUTIME_ID, &t );
   return double( t.tv_sec ) + t.tv_nsec * 1e-9;
}

template <class F>
double SecondsOf( F&& f )
{
   const double start = ThreadSeconds();
   f();
   return ThreadSeconds() - start;
}

// Runs the event loop, calling step() once every movePace until it returns
// false. In between the loop sleeps when it has nothing to do, and does the
// repaints whose frame ends meanwhile.
template <class Step>
void RunAtPace( Step&& step )
{
   QEventLoop loop;
   QTimer pace;
   pace.setTimerType( Qt::PreciseTimer );
   pace.setInterval( int( std::chrono::duration_cast<std::chrono::milliseconds>( movePace ).count() ) );
   QObject::connect( &pace, &QTimer::timeout, [&] {
      if ( !step() )
      {
         pace.stop();
         loop.quit();
      }
   } );
   pace.start();
   loop.exec();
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
   const Plan plan = Plan::Chosen();
   Application();
   auto& workspace = corvane_host::Workspace::Instance();
   corvane_host::ImageWindow& window = workspace.Open(
      "display", pcl::ImageVariant::Owning( test::NoiseImage<pcl::FloatPixelTraits>( imageWidth, imageHeight,
                                                                                      pcl::ColorSpace::RGB, 0, 99 ) ) );
   corvane_host::ImageWindowWidget widget( window );
   widget.resize( windowWidth, windowHeight );
   widget.show();
   widget.ZoomToFit();
   QApplication::processEvents();
   corvane_host::InterfaceWindow& interfaceWindow =
      *corvane_host::InterfaceRegistry::Instance().ForProcess( *TheCorvaneProcess );
   corvane_host::InterfaceWindowWidget interfaceWidget( interfaceWindow );
   corvane_host::LaunchInterface( interfaceWindow, *TheCorvaneProcess );
   QWidget* viewport = widget.viewport();
   const pcl::DPoint from{ 100, 100 }, to{ imageWidth - 100.0, imageHeight - 100.0 };

   // The moves along the diagonal, one every movePace, with the buttons
   // held; the time of each from its event to the next one's.
   auto moveAlong = [&]( Qt::MouseButtons held ) {
      MoveTimes times;
      int sent = 0;
      double start = 0;
      RunAtPace( [&] {
         const double now = ThreadSeconds();
         if ( sent > 0 )
            times.seconds.push_back( now - start );
         if ( sent == plan.moves )
            return false;
         const double t = double( ++sent ) / plan.moves;
         start = now;
         SendMouse( viewport, window, QEvent::MouseMove,
                    { from.x + t * ( to.x - from.x ), from.y + t * ( to.y - from.y ) }, Qt::NoButton, held );
         return true;
      } );
      return times;
   };
   auto paintStroke = [&]( MoveTimes& moves ) {
      return SecondsOf( [&] {
         SendMouse( viewport, window, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton );
         moves = moveAlong( Qt::LeftButton );
         SendMouse( viewport, window, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton );
         WaitForDisplay( widget );
      } );
   };

   DisplayFigures& f = Figures();
   int round = 0;
   for ( auto _ : state )
   {
      TheCorvaneInterface->EndSession();
      SendMouse( viewport, window, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton );  // the session
      SendMouse( viewport, window, QEvent::MouseButtonRelease, from, Qt::LeftButton, Qt::NoButton );
      QApplication::processEvents();

      MoveTimes moves;
      const double stroke = paintStroke( moves );
      if ( round++ == 0 )
      {
         f.cold = moves;
         f.coldStroke = stroke;
      }
      else
      {
         f.warm.Add( moves );
         f.warmStroke = f.warmStroke > 0 ? std::min( f.warmStroke, stroke ) : stroke;
      }
      MoveTimes hover = moveAlong( Qt::NoButton );
      WaitForDisplay( widget );
      f.hover.Add( hover );

      const StrokeRecord& painted = std::as_const( TheCorvaneInterface->history )[0];
      auto& image = static_cast<pcl::Image&>( window.Image() );
      f.dabs = painted.points.Length();
      const double direct = SecondsOf( [&] {
         for ( const SequenceEntry& point : painted.points )
            PaintDabDirect( image, image, painted.brush, point );
      } );
      f.direct = f.direct > 0 ? std::min( f.direct, direct ) : direct;
   }
   TheCorvaneInterface->ExitDynamicMode();
   widget.Detach();
}

BENCHMARK( BM_StrokeOnScreen )->Unit( benchmark::kMillisecond )->Iterations( Plan::Chosen().rounds );

void PrintMoves( const char* name, const MoveTimes& moves )
{
   if ( moves.seconds.empty() )
      return;
   std::printf( "  %-26s %5zu moves: mean %6.2f ms, 95th percentile %6.2f ms, worst %6.2f ms; %d over a frame\n",
                name, moves.seconds.size(), moves.Mean() * 1e3, moves.Percentile( 0.95 ) * 1e3, moves.Worst() * 1e3,
                moves.OverAFrame() );
}

const bool s_summary = benchsummary::Register( [] {
   const DisplayFigures& f = Figures();
   if ( f.direct <= 0 )
      return;
   std::printf( "\nA stroke across %d x %d RGB float at zoom fit in a %d x %d window (offscreen), a move every "
                "%d ms, radius 75, softness 0.5\n",
                imageWidth, imageHeight, windowWidth, windowHeight, int( movePace.count() / 1000 ) );
   std::printf( "  processor time of each move, goal: none over a frame (%.1f ms), cold or warm\n",
                frameSeconds * 1e3 );
   PrintMoves( "cold (the first stroke)", f.cold );
   PrintMoves( "warm (later strokes)", f.warm );
   PrintMoves( "without painting", f.hover );
   std::printf( "  %zu dabs: the stroke with its display %.1f ms cold, %.1f ms warm / painting them directly %.1f ms "
                "= %.2f cold, %.2f warm\n",
                f.dabs, f.coldStroke * 1e3, f.warmStroke * 1e3, f.direct * 1e3, f.coldStroke / f.direct,
                f.warmStroke / f.direct );
} );

} // namespace
