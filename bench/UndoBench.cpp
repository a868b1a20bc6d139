// Undo and Delete of the newest stroke, which put back the pixels it
// covered, against painting it, in the same run:
//  - on a 4096 × 3072 RGB float image with N = 1 to 40 strokes painted
//    (brush sizes 10 to 255, opaque and translucent, each across the ones
//    before it): the undo of the newest stroke against painting that stroke
//    from press to release (each the best of a few; goal <= 1, flat in N),
//    and the memory the strokes' kept tiles hold against their budget;
//  - a person trying undo out: twelve strokes of size 200, softness 0.5,
//    opacity 0.5 across an 800 × 600 RGB float image, then six undos, six
//    redos and six deletes, each six against painting the twelve (goal <=
//    0.3: they add at most 30 %); the images are compared bit for bit with
//    painting only the strokes that remain (all twelve after the redos).

#include "BenchSummary.h"
#include "FreshInterface.h"
#include "Timing.h"
#include "support/InteractiveTestHost.h"
#include "support/TestImages.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <utility>
#include <vector>

namespace
{

constexpr int largeWidth = 4096;
constexpr int largeHeight = 3072;
constexpr int strokeCounts[] = { 1, 2, 5, 10, 20, 40 };
constexpr double undoGoal = 1.0;
constexpr double sixGoal = 0.3;

struct Drag
{
   BrushSettings brush;
   std::vector<pcl::DPoint> path;  // the press, then the moves
};

// One image window on a test host, painted by an interface made for it (so
// that no tile storage of another benchmark's session serves it).
class PaintedWindow
{
public:
   PaintedWindow( int width, int height, uint32_t noise )
      : m_window( m_host.OpenWindow( "Bench", pcl::ImageVariant::Owning( test::NoiseImage<pcl::FloatPixelTraits>(
                                                 width, height, pcl::ColorSpace::RGB, 0, noise ) ) ) ),
        m_view( &m_window.mainView )
   {
      m_host.recordRedraws = false;
      ui().DynamicMousePress( m_view, { 0, 0 }, 1, 1, 0 );  // begins the session
   }

   CorvaneInterface& ui() { return *m_interface; }
   const pcl::Image& Image() const { return static_cast<const pcl::Image&>( *m_window.mainView.image ); }

   void Paint( const Drag& drag ) { DragStroke( ui(), m_view, drag.brush, drag.path ); }
   void Delete() { ui().DynamicKeyPress( m_view, 0x10000020, 0 ); }

private:
   test::InteractiveTestHost m_host;
   test::TestWindow& m_window;
   pcl::View m_view;
   FreshInterface m_interface;
};

// --- The newest of N strokes on the large image ------------------------------

struct UndoFigure
{
   double undo = 0, paint = 0;
   size_t keptBytes = 0, budget = 0;
};

// Per brush (size, translucent), per N.
std::map<std::pair<int, bool>, std::map<int, UndoFigure>>& UndoFigures()
{
   static std::map<std::pair<int, bool>, std::map<int, UndoFigure>> figures;
   return figures;
}

// A stroke of the brush at a pseudo-random place, 256 pixels long in eight
// moves, as a person drags; each crosses the image's middle part, so the
// strokes overlap.
Drag StrokeAt( uint32_t& random, int size, bool translucent )
{
   const auto next = [&]( int range ) {
      random = random * 1664525u + 1013904223u;
      return double( ( random >> 8 ) % uint32_t( range ) );
   };
   Drag drag{ { size, 0.5f, translucent ? 0.5f : 1.0f, random & 1u }, {} };
   const double x = 1024 + next( 1536 ), y = 768 + next( 1280 );
   const double dx = next( 2 ) == 0 ? 32 : -32, dy = next( 33 ) - 16;
   for ( int i = 0; i <= 8; ++i )
      drag.path.push_back( { x + i * dx, y + i * dy } );
   return drag;
}

void BM_UndoNewestStroke( benchmark::State& state )
{
   const int size = int( state.range( 0 ) );
   const bool translucent = state.range( 1 ) != 0;
   auto& figures = UndoFigures()[{ size, translucent }];
   for ( auto _ : state )
   {
      PaintedWindow bench( largeWidth, largeHeight, 4242 );
      uint32_t random = uint32_t( size * 7 + translucent );
      int painted = 0;
      for ( int n : strokeCounts )
      {
         double paint = 0;
         Drag drag;
         for ( ; painted < n; ++painted )
         {
            drag = StrokeAt( random, size, translucent );
            paint = SecondsOf( [&] { bench.Paint( drag ); } );
         }
         // The best of three undos, each followed by the same stroke painted
         // again, and the best of the four paintings.
         double undo = 1e9;
         for ( int round = 0; round < 3; ++round )
         {
            undo = std::min( undo, SecondsOf( [&] { bench.ui().Undo(); } ) );
            paint = std::min( paint, SecondsOf( [&] { bench.Paint( drag ); } ) );
         }
         figures[n] = { undo, paint, bench.ui().KeptStrokeTiles().Bytes(), bench.ui().KeptStrokeTiles().Budget() };
      }
   }
}

BENCHMARK( BM_UndoNewestStroke )
   ->ArgsProduct( { { 10, 50, 128, 255 }, { 0, 1 } } )
   ->ArgNames( { "size", "translucent" } )
   ->Unit( benchmark::kMillisecond )
   ->Iterations( 1 );

// --- A person trying undo out -------------------------------------------------

struct TryOutFigures
{
   double paintTwelve = 0, sixUndos = 0, sixRedos = 0, sixDeletes = 0;
   bool undoneEqual = false, redoneEqual = false, deletedEqual = false;
   size_t keptBytes = 0;
   bool measured = false;
};

TryOutFigures& TryOut()
{
   static TryOutFigures figures;
   return figures;
}

// Twelve strokes across the image, each from the left edge to the right,
// crossing the others.
std::vector<Drag> TwelveStrokes()
{
   std::vector<Drag> drags;
   for ( int i = 0; i < 12; ++i )
   {
      Drag drag{ { 200, 0.5f, 0.5f, uint32_t( i % 2 ) }, {} };
      const double y0 = 60 + 40 * i, y1 = 540 - 40 * i;
      for ( int k = 0; k <= 8; ++k )
         drag.path.push_back( { 100.0 * k, y0 + ( y1 - y0 ) * k / 8 } );
      drags.push_back( std::move( drag ) );
   }
   return drags;
}

// The image of painting only the first count strokes in a session of its
// own.
bool EqualsPaintingOnly( const pcl::Image& image, const std::vector<Drag>& drags, size_t count )
{
   PaintedWindow only( 800, 600, 99 );
   for ( size_t i = 0; i < count; ++i )
      only.Paint( drags[i] );
   return test::SamePixels( image, only.Image() );
}

void BM_TryingUndoOut( benchmark::State& state )
{
   const std::vector<Drag> drags = TwelveStrokes();
   TryOutFigures& f = TryOut();
   for ( auto _ : state )
   {
      PaintedWindow bench( 800, 600, 99 );
      f.paintTwelve = SecondsOf( [&] {
         for ( const Drag& drag : drags )
            bench.Paint( drag );
      } );
      f.keptBytes = bench.ui().KeptStrokeTiles().Bytes();
      f.sixUndos = SecondsOf( [&] {
         for ( int i = 0; i < 6; ++i )
            bench.ui().Undo();
      } );
      f.undoneEqual = EqualsPaintingOnly( bench.Image(), drags, 6 );
      f.sixRedos = SecondsOf( [&] {
         for ( int i = 0; i < 6; ++i )
            bench.ui().Redo();
      } );
      f.redoneEqual = EqualsPaintingOnly( bench.Image(), drags, 12 );
      f.sixDeletes = SecondsOf( [&] {
         for ( int i = 0; i < 6; ++i )
            bench.Delete();
      } );
      f.deletedEqual = EqualsPaintingOnly( bench.Image(), drags, 6 ) && bench.ui().redoHistory.IsEmpty();
      f.measured = true;
   }
}

BENCHMARK( BM_TryingUndoOut )->Unit( benchmark::kMillisecond )->Iterations( 1 );

const bool s_summary = benchsummary::Register( [] {
   if ( !UndoFigures().empty() )
   {
      std::printf( "\nUndo of the newest of N strokes on %d x %d RGB float, against painting that stroke "
                   "(goal <= %.1f, flat in N)\n",
                   largeWidth, largeHeight, undoGoal );
      for ( const auto& [brush, byCount] : UndoFigures() )
      {
         std::printf( "  size %3d %-11s", brush.first, brush.second ? "translucent" : "opaque" );
         double worst = 0;
         for ( const auto& [n, figure] : byCount )
         {
            const double ratio = figure.undo / figure.paint;
            worst = std::max( worst, ratio );
            std::printf( " N=%d %.3f", n, ratio );
         }
         const UndoFigure& last = byCount.rbegin()->second;
         std::printf( " | worst %.3f %s; paint %.1f ms, undo %.2f ms at N=%d; kept tiles %.1f MiB / budget %.0f MiB\n",
                      worst, worst <= undoGoal ? "ok" : "MISSED", last.paint * 1e3, last.undo * 1e3,
                      byCount.rbegin()->first, last.keptBytes / 1048576.0, last.budget / 1048576.0 );
      }
   }
   const TryOutFigures& f = TryOut();
   if ( f.measured )
   {
      std::printf( "\nTwelve strokes of size 200, softness 0.5, opacity 0.5 on 800 x 600 RGB float: painted in %.0f ms "
                   "(kept tiles %.1f MiB)\n",
                   f.paintTwelve * 1e3, f.keptBytes / 1048576.0 );
      // Redo paints the strokes it brings back: it has no goal here.
      const auto line = [&]( const char* what, double seconds, bool hasGoal, bool equal, const char* equalTo ) {
         const double ratio = seconds / f.paintTwelve;
         std::printf( "  six %-7s %8.2f ms / painting the twelve = %.4f", what, seconds * 1e3, ratio );
         if ( hasGoal )
            std::printf( " (goal <= %.1f) %s", sixGoal, ratio <= sixGoal ? "ok" : "MISSED" );
         std::printf( "; image %s %s\n", equal ? "equals" : "DIFFERS FROM", equalTo );
      };
      line( "undos", f.sixUndos, true, f.undoneEqual, "painting the six older strokes only" );
      line( "redos", f.sixRedos, false, f.redoneEqual, "painting all twelve" );
      line( "deletes", f.sixDeletes, true, f.deletedEqual, "painting the six older strokes only" );
   }
} );

} // namespace
