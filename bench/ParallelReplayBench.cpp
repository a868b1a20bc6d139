// The batch road on all cores: a replay of 200 strokes of 20 dabs of radius
// 75 on a 6000 × 4000 RGB 32-bit float image, on one thread and on every
// processor this process may run on, in the same run. Each stroke is
// painted in bands of rows over the threads, every band receiving all the
// stroke's dabs in order; the speed-up printed at the end is
// single-threaded time over threaded time (goal: at least 3 on 8 cores).

#include "BenchSummary.h"
#include "ScatteredStrokes.h"
#include "execution/SequenceReplay.h"
#include "module/CorvaneInstance.h"
#include "module/CorvaneProcess.h"
#include "painting/PaintingThreads.h"
#include "support/ModuleFixture.h"
#include "support/TestHost.h"
#include "support/TestImages.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

namespace
{

constexpr int imageWidth = 6000;
constexpr int imageHeight = 4000;
constexpr int strokes = 200;
constexpr int dabsPerStroke = 20;
constexpr BrushSettings brush{ 75, 0.5f, 1.0f, 1 };

const CorvaneInstance& Painting()
{
   static const CorvaneInstance* instance =
      ScatteredStrokes( imageWidth, imageHeight, strokes, dabsPerStroke, brush, 4711 );
   return *instance;
}

pcl::Image& Canvas()
{
   static pcl::Image image = [] {
      test::InstallConversionTables();
      return test::NoiseImage<pcl::FloatPixelTraits>( imageWidth, imageHeight, pcl::ColorSpace::RGB, 0, 12345 );
   }();
   return image;
}

struct Figures
{
   double singleSeconds = 0;
   double threadedSeconds = 0;
   int threads = 1;
};

Figures& Timings()
{
   static Figures figures;
   return figures;
}

void Replay( benchmark::State& state, int threads, double Figures::*seconds )
{
   const CorvaneInstance& painting = Painting();
   pcl::Image& image = Canvas();
   PaintingThreads pool( threads );
   const PaintingThreadsScope scope( pool );
   double best = 0;
   for ( auto _ : state )
   {
      const auto start = std::chrono::steady_clock::now();
      ApplySequence<pcl::FloatPixelTraits>( image, pcl::ImageVariant(), false, painting );
      const double elapsed = std::chrono::duration<double>( std::chrono::steady_clock::now() - start ).count();
      best = best == 0 ? elapsed : std::min( best, elapsed );
   }
   Timings().*seconds = best;
}

const bool s_registered = [] {
   const int threads = PaintingThreads::AvailableProcessors();
   Timings().threads = threads;
   benchmark::RegisterBenchmark( "ParallelReplay/threads:1", Replay, 1, &Figures::singleSeconds )
      ->Unit( benchmark::kMillisecond )
      ->Iterations( 3 );
   benchmark::RegisterBenchmark( ( "ParallelReplay/threads:" + std::to_string( threads ) ).c_str(), Replay,
                                 threads, &Figures::threadedSeconds )
      ->Unit( benchmark::kMillisecond )
      ->Iterations( 3 );
   return benchsummary::Register( [] {
      const Figures& f = Timings();
      if ( f.singleSeconds <= 0 || f.threadedSeconds <= 0 )
         return;
      std::printf( "\nReplay of %d strokes x %d dabs (radius %d) on %d x %d RGB float\n", strokes, dabsPerStroke,
                   brush.size, imageWidth, imageHeight );
      std::printf( "  1 thread %.1f ms, %d threads %.1f ms, speed-up %.2f (goal >= 3 on 8 cores)\n",
                   f.singleSeconds * 1e3, f.threads, f.threadedSeconds * 1e3, f.singleSeconds / f.threadedSeconds );
   } );
}();

} // namespace
