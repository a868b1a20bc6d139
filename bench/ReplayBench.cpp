// Replay of a stored painting, executed on a view of the host through the
// instance's ExecuteOn, against painting the same dabs directly, in the same
// run: 200 strokes of 20 dabs, radius 40, opacity 0.5, on a 6000 × 4000 RGB
// 32-bit float image. A translucent stroke blends every dab
// from the image as it was before the stroke, which the replay keeps as a
// snapshot; the goal is a replay within 1.2 × the direct painting, with at
// most one extra image of memory at its peak.

#include "AllocationCounter.h"
#include "BenchSummary.h"
#include "ScatteredStrokes.h"
#include "execution/SequenceReplay.h"
#include "module/CorvaneInstance.h"
#include "module/CorvaneProcess.h"
#include "painting/DirectPainter.h"
#include "support/ModuleFixture.h"
#include "support/TestImages.h"

#include "core/HostFunctions.h"
#include "core/ImageWindow.h"
#include "platform/HostApi.h"
#include "platform/View.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

namespace
{

constexpr int imageWidth = 6000;
constexpr int imageHeight = 4000;
constexpr int strokes = 200;
constexpr int dabsPerStroke = 20;
constexpr BrushSettings brush{ 40, 0.5f, 0.5f, 1 };

const CorvaneInstance& Painting()
{
   static const CorvaneInstance* instance =
      ScatteredStrokes( imageWidth, imageHeight, strokes, dabsPerStroke, brush, 2024 );
   return *instance;
}

// An image window of the host showing the noise image; the module is
// initialised with the host's functions, as the host does when it loads it.
corvane_host::ImageWindow& Window()
{
   static corvane_host::ImageWindow* window = [] {
      InstallCorvaneModuleOnce();
      InitializePixInsightModule( corvane_host::ResolveHostFunction, pcl::HostApiVersion );
      return new corvane_host::ImageWindow(
         "bench", pcl::ImageVariant::Owning( test::NoiseImage<pcl::FloatPixelTraits>(
                     imageWidth, imageHeight, pcl::ColorSpace::RGB, 0, 12345 ) ) );
   }();
   return *window;
}

pcl::Image& Canvas()
{
   return static_cast<pcl::Image&>( Window().Image() );
}

struct ReplayFigures
{
   double directSeconds = 0;
   double replaySeconds = 0;
   std::size_t peakAddedBytes = 0;
};

ReplayFigures& Figures()
{
   static ReplayFigures figures;
   return figures;
}

void BM_PaintSameDabsDirectly( benchmark::State& state )
{
   const CorvaneInstance& painting = Painting();
   pcl::Image& image = Canvas();
   for ( auto _ : state )
   {
      const auto start = std::chrono::steady_clock::now();
      for ( size_t row = 0; row < painting.sequence.Length(); ++row )
         PaintDabDirect( image, image, brush, painting.sequence[row] );
      Figures().directSeconds = std::chrono::duration<double>( std::chrono::steady_clock::now() - start ).count();
   }
}

void BM_ReplayPainting( benchmark::State& state )
{
   CorvaneInstance painting( Painting() );
   pcl::View view( &Window().MainView() );
   for ( auto _ : state )
   {
      const auto start = std::chrono::steady_clock::now();
      Figures().peakAddedBytes = allocationcounter::PeakAddedBy( [&] { painting.ExecuteOn( view ); } );
      Figures().replaySeconds = std::chrono::duration<double>( std::chrono::steady_clock::now() - start ).count();
   }
}

BENCHMARK( BM_PaintSameDabsDirectly )->Unit( benchmark::kMillisecond )->Iterations( 3 );
BENCHMARK( BM_ReplayPainting )->Unit( benchmark::kMillisecond )->Iterations( 3 );

const bool s_summary = benchsummary::Register( [] {
   const ReplayFigures& f = Figures();
   if ( f.directSeconds <= 0 || f.replaySeconds <= 0 )
      return;
   const double imageMiB = double( imageWidth ) * imageHeight * 3 * sizeof( float ) / ( 1024.0 * 1024.0 );
   std::printf( "\nReplay of %d strokes x %d dabs (radius %d, opacity %.1f) on %d x %d RGB float\n", strokes,
                dabsPerStroke, brush.size, double( brush.opacity ), imageWidth, imageHeight );
   std::printf( "  direct painting %.1f ms, replay %.1f ms, ratio %.3f (goal <= 1.2)\n", f.directSeconds * 1e3,
                f.replaySeconds * 1e3, f.replaySeconds / f.directSeconds );
   std::printf( "  peak memory added by the replay %.1f MiB; one image is %.1f MiB (goal <= 1 image)\n",
                double( f.peakAddedBytes ) / ( 1024.0 * 1024.0 ), imageMiB );
} );

} // namespace
