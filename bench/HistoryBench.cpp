// The host's processing history, executing stored Corvane instances of one
// stroke (10 dabs of radius 75) through the host's execution, in the same run:
//  - memory: after 20 such executions at different places on a 2000 × 1500
//    RGB float image, what the history holds against the image area the
//    strokes' dabs cover (goal <= 3: the changed tiles, not whole images);
//  - time: one such execution on a 6000 × 4000 RGB float image (the batch
//    `execute`), its record taken whole and then cut to the changed tiles,
//    against the same execution without a record plus one whole-image copy,
//    which is what the execution with its record cost before the cut
//    (goal <= 1.25).

#include "AllocationCounter.h"
#include "BenchSummary.h"
#include "LoadedCorvane.h"
#include "Timing.h"
#include "support/TestImages.h"

#include "core/ImageWindow.h"
#include "core/InstanceExecution.h"
#include "core/InstanceStore.h"
#include "core/PixelRecord.h"

#include "platform/View.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace
{

constexpr int strokeDabs = 10;
constexpr int radius = 75;
constexpr int executions = 20;
constexpr double memoryGoal = 3;
constexpr double timeGoal = 1.25;

struct HistoryFigures
{
   std::size_t historyBytes = 0;
   double paintedBytes = 0;
   double imageBytes = 0;
   // The best of a few rounds each.
   double execute = 1e9, replay = 1e9, copy = 1e9, cut = 1e9;
};

HistoryFigures& Figures()
{
   static HistoryFigures figures;
   return figures;
}

// A stored instance of one stroke from (x, y) to the right, a dab every
// radius / 3 pixels.
corvane_host::InstancePointer Stroke( int x, int y )
{
   std::string text = R"({ "process": "Corvane", "version": 256, "parameters": { "sequence": [)";
   for ( int d = 0; d < strokeDabs; ++d )
      text += ( d > 0 ? ", " : " " ) + std::string( R"({ "index": 0, "x": )" ) + std::to_string( x + d * radius / 3 )
              + R"(, "y": )" + std::to_string( y ) + " }";
   text += R"( ], "brush": [ { "size": )" + std::to_string( radius )
           + R"(, "softness": 0.5, "opacity": 0.5, "color": 1 } ] } })";
   return corvane_host::RestoreInstance( LoadedCorvane(), text );
}

// The image area the stroke's dabs cover.
double StrokeArea()
{
   return double( 2 * radius + 1 + ( strokeDabs - 1 ) * ( radius / 3 ) ) * double( 2 * radius + 1 );
}

corvane_host::ImageWindow NoiseWindow( int width, int height )
{
   return corvane_host::ImageWindow(
      "bench", pcl::ImageVariant::Owning( test::NoiseImage<pcl::FloatPixelTraits>( width, height,
                                                                                  pcl::ColorSpace::RGB, 0, 9 ) ) );
}

void BM_HistoryMemory( benchmark::State& state )
{
   corvane_host::ImageWindow window = NoiseWindow( 2000, 1500 );
   corvane_host::View& view = window.MainView();
   for ( auto _ : state )
   {
      const std::size_t before = allocationcounter::CurrentBytes();
      for ( int i = 0; i < executions; ++i )
      {
         corvane_host::InstancePointer stroke = Stroke( 100 + 80 * i, 100 + 60 * i );
         corvane_host::ExecuteInstance( *stroke, view );
      }
      Figures().historyBytes = allocationcounter::CurrentBytes() - before;
   }
   Figures().paintedBytes = executions * StrokeArea() * 3 * sizeof( float );
   Figures().imageBytes = 2000.0 * 1500 * 3 * sizeof( float );
}

void BM_BatchExecute( benchmark::State& state )
{
   corvane_host::ImageWindow window = NoiseWindow( 6000, 4000 );
   corvane_host::View& view = window.MainView();
   corvane_host::InstancePointer stroke = Stroke( 3000, 2000 );
   pcl::View handle( &view );
   for ( auto _ : state )
   {
      HistoryFigures& f = Figures();
      f.execute = std::min( f.execute, SecondsOf( [&] { corvane_host::ExecuteInstance( *stroke, view ); } ) );
      f.replay = std::min( f.replay, SecondsOf( [&] { stroke->ExecuteOn( handle ); } ) );
      corvane_host::PixelRecord record = corvane_host::PixelRecord::Of( view.Image() );
      f.copy = std::min( f.copy, SecondsOf( [&] { record = corvane_host::PixelRecord::Of( view.Image() ); } ) );
      stroke->ExecuteOn( handle );
      f.cut = std::min( f.cut, SecondsOf( [&] { record.KeepChangesFrom( view.Image() ); } ) );
      view.ReplaceImage( view.ImageHandle() );  // an empty history for the next round
   }
}

BENCHMARK( BM_HistoryMemory )->Unit( benchmark::kMillisecond )->Iterations( 1 );
BENCHMARK( BM_BatchExecute )->Unit( benchmark::kMillisecond )->Iterations( 3 );

const bool s_summary = benchsummary::Register( [] {
   const HistoryFigures& f = Figures();
   const double mib = 1024.0 * 1024.0;
   if ( f.historyBytes > 0 )
   {
      std::printf( "\nProcessing history after %d executions of a stroke of %d dabs of radius %d on 2000 x 1500 RGB "
                   "float (%.1f MiB)\n",
                   executions, strokeDabs, radius, f.imageBytes / mib );
      std::printf( "  holds %.1f MiB / area painted %.1f MiB = %.2f (goal <= %.0f)\n", f.historyBytes / mib,
                   f.paintedBytes / mib, f.historyBytes / f.paintedBytes, memoryGoal );
   }
   if ( f.execute < 1e9 )
      std::printf( "  execute with its record on 6000 x 4000 RGB float %.1f ms / (execution alone %.1f ms + whole copy "
                   "%.1f ms) = %.2f (goal <= %.2f)\n",
                   f.execute * 1e3, f.replay * 1e3, f.copy * 1e3, f.execute / ( f.replay + f.copy ), timeGoal );
   if ( f.cut < 1e9 )
      std::printf( "  of which the cut to the changed tiles %.1f ms\n", f.cut * 1e3 );
} );

} // namespace
