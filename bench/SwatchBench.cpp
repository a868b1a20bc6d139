// The brush preview the swatch draws at every repaint (each step of a slider
// repaints it), for brushes of radius 75 (the default), 255 (the largest the
// controls give) and 2550 (an instance's brush imported at 10 × its size):
// the time of one preview, against the preview of the largest brush the
// controls give (radius 255, whose kernel fills the bitmap) in the same run.
// The bitmap shows at most 128² coefficients and only those are computed:
// the goal is any brush within 1.5 × that, however large.

#include "BenchSummary.h"
#include "interface/BrushPreview.h"
#include "support/InteractiveTestHost.h"

#include "platform/Bitmap.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>

namespace
{


constexpr int largestControlSize = 255;

struct SwatchFigures
{
   std::map<int, double> preview;
};

SwatchFigures& Figures()
{
   static SwatchFigures figures;
   return figures;
}

template <class F>
double SecondsPerRepaint( benchmark::State& state, F&& f )
{
   const auto start = std::chrono::steady_clock::now();
   for ( auto _ : state )
      f();
   const double seconds = std::chrono::duration<double>( std::chrono::steady_clock::now() - start ).count();
   return seconds / double( state.iterations() );
}

void BM_SwatchPreview( benchmark::State& state )
{
   test::InteractiveTestHost host;
   pcl::Bitmap bitmap( brushPreviewSize, brushPreviewSize, pcl::BitmapFormat::ARGB32 );
   const int size = int( state.range( 0 ) );
   const BrushSettings brush{ size, 0.5f, 1.0f, 1 };
   Figures().preview[size] = SecondsPerRepaint( state, [&] { DrawBrushPreview( bitmap, brush ); } );
}

BENCHMARK( BM_SwatchPreview )->Unit( benchmark::kMicrosecond )->Arg( 75 )->Arg( largestControlSize )->Arg( 2550 );

const bool s_summary = benchsummary::Register( [] {
   const auto& preview = Figures().preview;
   const auto reference = preview.find( largestControlSize );
   if ( reference == preview.end() || reference->second <= 0 )
      return;
   std::printf( "\nThe swatch's brush preview (%d x %d), per repaint, against radius %d's\n",
                brushPreviewSize, brushPreviewSize, largestControlSize );
   for ( const auto& [size, seconds] : preview )
      std::printf( "  radius %5d: %8.3f ms = %5.1f (goal <= 1.5)\n", size, seconds * 1e3, seconds / reference->second );
} );

} // namespace
