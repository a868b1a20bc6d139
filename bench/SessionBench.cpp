// The interactive road on a 6000 × 4000 RGB 32-bit float image, each case
// against its reference in the same run:
//  - beginning a session (BeginSession and TakeSnapshots) against one
//    whole-image copy (goal <= 0.1, and at most 1 % of the image's memory);
//  - a stroke of 40 dabs of radius 75 from press to release against painting
//    the same dabs directly (goal <= 1.3);
//  - with 50 strokes of 20 dabs of radius 40: Undo against painting the 49
//    remaining strokes' dabs directly (goal <= 1.5), Redo against painting the
//    stroke it brings back (goal <= 1.2), a mask change against restoring the
//    saved tiles plus painting the history's dabs (goal <= 1.5), and the
//    memory the session adds against the size of the tiles the strokes
//    touched (goal <= 2), the tiles each stroke keeps for its undo apart
//    (against their budget). These run on an interface of their own, made
//    fresh, so that no tile storage kept from the earlier cases' sessions
//    serves the strokes: the memory is all the session's (at least 1).

#include "BenchSummary.h"
#include "FreshInterface.h"
#include "interface/CorvaneInterface.h"
#include "painting/DirectPainter.h"
#include "support/InteractiveTestHost.h"
#include "support/ModuleFixture.h"
#include "support/TestImages.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace
{

constexpr int imageWidth = 6000;
constexpr int imageHeight = 4000;

struct Figures
{
   double copy = 0, begin = 0;
   size_t beginBytes = 0;
   double stroke = 0, strokeDirect = 0;
   double undo = 0, undoDirect = 0;
   double redo = 0, redoDirect = 0;
   double maskChange = 0, maskDirect = 0;
   size_t sessionBytes = 0, tileBytes = 0;
   size_t keptStrokeBytes = 0, keptStrokeBudget = 0;
};

Figures& Measured()
{
   static Figures figures;
   return figures;
}

size_t AllocatedBytes()
{
   const struct mallinfo2 heap = mallinfo2();
   return heap.uordblks + heap.hblkhd;  // small blocks and those mapped on their own
}

template <class F>
double SecondsOf( F&& f )
{
   const auto start = std::chrono::steady_clock::now();
   f();
   return std::chrono::duration<double>( std::chrono::steady_clock::now() - start ).count();
}

// A host with one window on a noise image; the module's interface paints.
struct Bench
{
   test::InteractiveTestHost host;
   test::TestWindow& window;
   pcl::View view;

   Bench()
      : window( host.OpenWindow( "Bench", pcl::ImageVariant::Owning( test::NoiseImage<pcl::FloatPixelTraits>(
                                             imageWidth, imageHeight, pcl::ColorSpace::RGB, 0, 321 ) ) ) ),
        view( &window.mainView )
   {
      host.recordRedraws = false;
      InstallCorvaneModuleOnce();
   }

   CorvaneInterface& ui() { return *TheCorvaneInterface; }
   pcl::Image& Image() { return static_cast<pcl::Image&>( *window.mainView.image ); }

   void Stroke( const BrushSettings& brush, const std::vector<pcl::DPoint>& path ) { DragStroke( ui(), view, brush, path ); }

   // Every point of the strokes [first, last) of the history painted again
   // directly, from the image itself, shifted down by shiftY pixels (to an
   // area as cold in the caches as the stroke's was).
   void PaintDirectly( size_t first, size_t last, int shiftY = 0 )
   {
      const pcl::Array<StrokeRecord>& strokes = ui().history;
      for ( size_t s = first; s < last; ++s )
         for ( SequenceEntry point : strokes[s].points )
         {
            point.y += shiftY;
            PaintDabDirect( Image(), Image(), strokes[s].brush, point );
         }
   }
};

void BM_CopyWholeImage( benchmark::State& state )
{
   Bench bench;
   for ( auto _ : state )
   {
      pcl::Image copy;
      Measured().copy = SecondsOf( [&] {
         copy = test::DeepCopy( bench.Image() );
         benchmark::DoNotOptimize( copy.PixelData( 0 ) );
      } );
   }
}

void BM_BeginSession( benchmark::State& state )
{
   Bench bench;
   for ( auto _ : state )
   {
      const size_t before = AllocatedBytes();
      Measured().begin = SecondsOf( [&] {
         bench.ui().BeginSession( bench.view );
         bench.ui().TakeSnapshots( bench.view );
      } );
      Measured().beginBytes = AllocatedBytes() - before;
      bench.ui().EndSession();
   }
}

void BM_Stroke( benchmark::State& state )
{
   Bench bench;
   const BrushSettings brush{ 75, 0.5f, 1.0f, 1 };
   std::vector<pcl::DPoint> path;
   for ( int i = 0; i < 40; ++i )
      path.push_back( { 1000.0 + i * 25, 1000.0 + i * 10 } );  // spacing 25: a dab per move
   // The kernel is built once for both, before either is timed; each keeps
   // its best time.
   PaintDabDirect( bench.Image(), bench.Image(), brush, SequenceEntry{} );
   Measured().stroke = Measured().strokeDirect = 1e9;
   for ( auto _ : state )
   {
      bench.ui().EndSession();
      bench.ui().DynamicMousePress( bench.view, path.front(), 1, 1, 0 );  // begins the session
      Measured().stroke = std::min( Measured().stroke, SecondsOf( [&] { bench.Stroke( brush, path ); } ) );
      Measured().strokeDirect = std::min( Measured().strokeDirect, SecondsOf( [&] { bench.PaintDirectly( 0, 1, 1500 ); } ) );
      bench.ui().EndSession();
   }
}

void BM_History( benchmark::State& state )
{
   Bench bench;
   const FreshInterface fresh;
   const BrushSettings brush{ 40, 0.5f, 1.0f, 1 };
   for ( auto _ : state )
   {
      bench.ui().EndSession();
      bench.ui().DynamicMousePress( bench.view, { 10, 10 }, 1, 1, 0 );
      const size_t before = AllocatedBytes();
      uint32_t state = 77;
      for ( int s = 0; s < 50; ++s )
      {
         state = state * 1664525u + 1013904223u;
         const double x = 100 + ( state >> 8 ) % ( imageWidth - 800 );
         state = state * 1664525u + 1013904223u;
         const double y = 100 + ( state >> 8 ) % ( imageHeight - 400 );
         std::vector<pcl::DPoint> path;
         for ( int d = 0; d < 20; ++d )
            path.push_back( { x + d * 13, y + d * 5 } );
         bench.Stroke( brush, path );
      }
      Measured().keptStrokeBytes = bench.ui().KeptStrokeTiles().Bytes();
      Measured().keptStrokeBudget = bench.ui().KeptStrokeTiles().Budget();
      Measured().sessionBytes = AllocatedBytes() - before - Measured().keptStrokeBytes;
      size_t tileBytes = 0;
      for ( const pcl::ImageVariant& tile : bench.ui().tiles.Tiles() )
         if ( tile.IsImage() )
            tileBytes += size_t( tile->Width() ) * tile->Height() * tile->NumberOfChannels() * sizeof( float );
      Measured().tileBytes = tileBytes;

      // Undo and Redo bring the session back where it was: each keeps its
      // best time of a few rounds, as does its reference.
      Measured().undo = Measured().undoDirect = Measured().redo = Measured().redoDirect = 1e9;
      for ( int round = 0; round < 5; ++round )
      {
         Measured().undo = std::min( Measured().undo, SecondsOf( [&] { bench.ui().Undo(); } ) );
         Measured().undoDirect = std::min( Measured().undoDirect, SecondsOf( [&] { bench.PaintDirectly( 0, 49 ); } ) );
         Measured().redo = std::min( Measured().redo, SecondsOf( [&] { bench.ui().Redo(); } ) );
         Measured().redoDirect = std::min( Measured().redoDirect, SecondsOf( [&] { bench.PaintDirectly( 49, 50 ); } ) );
      }

      pcl::ImageVariant image = bench.window.mainView.image;
      const double restore = SecondsOf( [&] { bench.ui().tiles.CopyAllTo( image ); } );
      Measured().maskDirect = restore + SecondsOf( [&] { bench.PaintDirectly( 0, 50 ); } );
      Measured().maskChange = SecondsOf( [&] { bench.ui().MaskUpdated( bench.view ); } );
      bench.ui().EndSession();
   }
}

BENCHMARK( BM_CopyWholeImage )->Unit( benchmark::kMillisecond )->Iterations( 3 );
BENCHMARK( BM_BeginSession )->Unit( benchmark::kMillisecond )->Iterations( 3 );
BENCHMARK( BM_Stroke )->Unit( benchmark::kMillisecond )->Iterations( 5 );
BENCHMARK( BM_History )->Unit( benchmark::kMillisecond )->Iterations( 1 );

const bool s_summary = benchsummary::Register( [] {
   const Figures& f = Measured();
   if ( f.copy <= 0 || f.stroke <= 0 || f.undo <= 0 )
      return;
   const double imageBytes = double( imageWidth ) * imageHeight * 3 * sizeof( float );
   std::printf( "\nInteractive session on %d x %d RGB float\n", imageWidth, imageHeight );
   std::printf( "  begin session %.4f ms / whole-image copy %.2f ms = %.5f (goal <= 0.1); memory added %.1f KiB, "
                "%.4f %% of the image (goal <= 1 %%)\n",
                f.begin * 1e3, f.copy * 1e3, f.begin / f.copy, f.beginBytes / 1024.0, 100.0 * f.beginBytes / imageBytes );
   std::printf( "  stroke of 40 dabs, radius 75: %.2f ms / direct %.2f ms = %.2f (goal <= 1.3)\n", f.stroke * 1e3,
                f.strokeDirect * 1e3, f.stroke / f.strokeDirect );
   std::printf( "  undo with 50 strokes: %.2f ms / direct 49 strokes %.2f ms = %.2f (goal <= 1.5)\n", f.undo * 1e3,
                f.undoDirect * 1e3, f.undo / f.undoDirect );
   std::printf( "  redo: %.2f ms / direct 1 stroke %.2f ms = %.2f (goal <= 1.2)\n", f.redo * 1e3, f.redoDirect * 1e3,
                f.redo / f.redoDirect );
   std::printf( "  mask change: %.2f ms / (restore tiles + direct 50 strokes) %.2f ms = %.2f (goal <= 1.5)\n",
                f.maskChange * 1e3, f.maskDirect * 1e3, f.maskChange / f.maskDirect );
   std::printf( "  session memory after 50 strokes %.1f MiB / tiles touched %.1f MiB = %.2f (goal <= 2)\n",
                f.sessionBytes / 1048576.0, f.tileBytes / 1048576.0, double( f.sessionBytes ) / f.tileBytes );
   std::printf( "  besides, the strokes' kept tiles %.1f MiB / budget %.0f MiB\n", f.keptStrokeBytes / 1048576.0,
                f.keptStrokeBudget / 1048576.0 );
} );

} // namespace
