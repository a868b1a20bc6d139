// Dabs far larger than the image they land on.
//  - One dab through the dab entry, centred on a 2000 × 2000 RGB 32-bit float
//    image, its radius growing from 100 to 20,000: the time and the peak
//    memory of the first dab of its brush (its kernel not cached yet). The
//    dab covers the image from radius 1415 on; from there the cost is meant
//    to stay flat, about one pass over the image (the goal: the largest
//    radius within 2 × the cost at radius 1415).
//  - An instance painted on a 100 × 100 image (a stroke of 3 dabs of size
//    255) executed on a 6000 × 4000 RGB 32-bit float image, which scales its
//    dabs by 60 to radius 15,300 (a kernel of 30,601² coefficients): its
//    time and the peak memory it adds (goal: a few seconds and below 1 GB).

#include "AllocationCounter.h"
#include "BenchSummary.h"
#include "module/CorvaneInstance.h"
#include "module/CorvaneProcess.h"
#include "painting/BrushKernelCache.h"
#include "painting/DabPainter.h"
#include "support/ModuleFixture.h"
#include "support/TestImages.h"

#include "core/HostFunctions.h"
#include "core/ImageWindow.h"
#include "platform/HostApi.h"
#include "platform/View.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>

namespace
{

constexpr int sweepSide = 2000;
constexpr int sweepRadii[] = { 100, 300, 1000, 1415, 2000, 3000, 5000, 10000, 20000 };
constexpr int coveringRadius = 1415;  // the least radius whose kernel covers the image from its centre

constexpr int dropWidth = 6000;
constexpr int dropHeight = 4000;
constexpr int recordedSide = 100;

struct DabFigures
{
   double seconds = 0;  // the fastest of the rounds
   std::size_t peakBytes = 0;
};

std::map<int, DabFigures>& SweepFigures()
{
   static std::map<int, DabFigures> figures;
   return figures;
}

DabFigures& DropFigures()
{
   static DabFigures figures;
   return figures;
}

double SecondsOf( const std::chrono::steady_clock::time_point& start )
{
   return std::chrono::duration<double>( std::chrono::steady_clock::now() - start ).count();
}

void BM_FirstDabOfAGrowingRadius( benchmark::State& state )
{
   static pcl::ImageVariant image = pcl::ImageVariant::Owning(
      test::NoiseImage<pcl::FloatPixelTraits>( sweepSide, sweepSide, pcl::ColorSpace::RGB, 0, 2000 ) );
   const int radius = int( state.range( 0 ) );
   const BrushSettings brush = test::Brush( radius, 0.5f, 1.0f );
   const SequenceEntry centre = test::At( sweepSide / 2, sweepSide / 2 );
   DabFigures& figures = SweepFigures()[radius];
   figures.seconds = 1e9;
   for ( auto _ : state )
   {
      state.PauseTiming();
      AcquireBrushKernel( test::Brush( 3, 0.5f, 1.0f ) );  // another brush's kernel in the cache
      state.ResumeTiming();
      const auto start = std::chrono::steady_clock::now();
      figures.peakBytes = allocationcounter::PeakAddedBy(
         [&] { PaintDab( image, image, pcl::ImageVariant(), false, brush, centre, DabOffset() ); } );
      figures.seconds = std::min( figures.seconds, SecondsOf( start ) );
   }
   AcquireBrushKernel( test::Brush( 3, 0.5f, 1.0f ) );  // frees a large cached kernel
}

void BM_InstanceOfASmallImageOnALargeOne( benchmark::State& state )
{
   InstallCorvaneModuleOnce();
   InitializePixInsightModule( corvane_host::ResolveHostFunction, pcl::HostApiVersion );
   corvane_host::ImageWindow window(
      "drop", pcl::ImageVariant::Owning( test::NoiseImage<pcl::FloatPixelTraits>( dropWidth, dropHeight,
                                                                                   pcl::ColorSpace::RGB, 0, 6000 ) ) );
   CorvaneInstance instance( TheCorvaneProcess );
   BrushAction action;
   action.settings = test::Brush( 255, 0.5f, 1.0f );
   instance.actions.Add( action );
   for ( int x : { 15, 50, 85 } )
      instance.sequence.Add( SequenceEntry{ 0, x, 50 } );
   instance.referenceWidth = instance.referenceHeight = recordedSide;
   pcl::View view( &window.MainView() );
   for ( auto _ : state )
   {
      const auto start = std::chrono::steady_clock::now();
      DropFigures().peakBytes = allocationcounter::PeakAddedBy( [&] { instance.ExecuteOn( view ); } );
      DropFigures().seconds = SecondsOf( start );
   }
   AcquireBrushKernel( test::Brush( 3, 0.5f, 1.0f ) );
}

BENCHMARK( BM_FirstDabOfAGrowingRadius )
   ->Unit( benchmark::kMillisecond )
   ->Iterations( 3 )
   ->Apply( []( benchmark::internal::Benchmark* b ) {
      for ( int radius : sweepRadii )
         b->Arg( radius );
   } );
BENCHMARK( BM_InstanceOfASmallImageOnALargeOne )->Unit( benchmark::kMillisecond )->Iterations( 1 );

const double mib = 1024.0 * 1024.0;

const bool s_summary = benchsummary::Register( [] {
   const auto& sweep = SweepFigures();
   const auto covering = sweep.find( coveringRadius );
   if ( covering != sweep.end() && covering->second.seconds > 0 )
   {
      std::printf( "\nThe first dab of a brush, centred on %d x %d RGB float, through the dab entry\n", sweepSide,
                   sweepSide );
      std::printf( "%8s %12s %14s %22s\n", "radius", "time ms", "peak MiB", "time / radius 1415" );
      for ( const auto& [radius, f] : sweep )
         std::printf( "%8d %12.1f %14.1f %22.2f\n", radius, f.seconds * 1e3, double( f.peakBytes ) / mib,
                      f.seconds / covering->second.seconds );
      std::printf( "  (goal: from radius 1415 on, within 2 x the time at radius 1415)\n" );
   }
   const DabFigures& drop = DropFigures();
   if ( drop.seconds > 0 )
      std::printf( "\nAn instance painted on %d x %d (3 dabs of size 255) executed on %d x %d RGB float, its dabs "
                   "scaled to radius 15300:\n  %.2f s, peak memory added %.1f MiB (goal: a few seconds, below 1 GB)\n",
                   recordedSide, recordedSide, dropWidth, dropHeight, drop.seconds, double( drop.peakBytes ) / mib );
} );

} // namespace
