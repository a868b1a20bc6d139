// Beginning a painting session on a 6000 × 4000 RGB 32-bit float image
// (BeginSession and TakeSnapshots, the work of the first press) against one
// whole-image copy, in the same run. The session keeps no whole-image copies,
// so the goal is at most 0.1 × the copy, and at most 1 % of the image's
// memory added.

#include "BenchSummary.h"
#include "interface/CorvaneInterface.h"
#include "support/ModuleFixture.h"
#include "support/TestImages.h"

#include "HostFunctions.h"
#include "ImageWindow.h"
#include "platform/HostApi.h"
#include "platform/View.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>
#include <cstdio>

namespace
{

constexpr int imageWidth = 6000;
constexpr int imageHeight = 4000;

corvane_host::ImageWindow& Window()
{
   static corvane_host::ImageWindow* window = [] {
      InstallCorvaneModuleOnce();
      InitializePixInsightModule( corvane_host::ResolveHostFunction, pcl::HostApiVersion );
      return new corvane_host::ImageWindow(
         "session", pcl::ImageVariant::Owning( test::NoiseImage<pcl::FloatPixelTraits>(
                       imageWidth, imageHeight, pcl::ColorSpace::RGB, 0, 321 ) ) );
   }();
   return *window;
}

struct SessionFigures
{
   double copySeconds = 0;
   double beginSeconds = 0;
   size_t bytesAdded = 0;
};

SessionFigures& Figures()
{
   static SessionFigures figures;
   return figures;
}

size_t AllocatedBytes()
{
   return mallinfo2().uordblks;
}

template <class F>
double SecondsOf( F&& f )
{
   const auto start = std::chrono::steady_clock::now();
   f();
   return std::chrono::duration<double>( std::chrono::steady_clock::now() - start ).count();
}

void BM_CopyWholeImage( benchmark::State& state )
{
   const auto& image = static_cast<const pcl::Image&>( Window().Image() );
   for ( auto _ : state )
   {
      pcl::Image copy;
      Figures().copySeconds = SecondsOf( [&] {
         copy = test::DeepCopy( image );
         benchmark::DoNotOptimize( copy.PixelData( 0 ) );
      } );
   }
}

void BM_BeginSession( benchmark::State& state )
{
   const pcl::View view( &Window().MainView() );
   for ( auto _ : state )
   {
      const size_t before = AllocatedBytes();
      Figures().beginSeconds = SecondsOf( [&] {
         TheCorvaneInterface->BeginSession( view );
         TheCorvaneInterface->TakeSnapshots( view );
      } );
      Figures().bytesAdded = AllocatedBytes() - before;
      state.PauseTiming();
      TheCorvaneInterface->EndSession();
      state.ResumeTiming();
   }
}

BENCHMARK( BM_CopyWholeImage )->Unit( benchmark::kMillisecond )->Iterations( 3 );
BENCHMARK( BM_BeginSession )->Unit( benchmark::kMillisecond )->Iterations( 3 );

const bool s_summary = benchsummary::Register( [] {
   const SessionFigures& f = Figures();
   if ( f.copySeconds <= 0 || f.beginSeconds <= 0 )
      return;
   const double imageBytes = double( imageWidth ) * imageHeight * 3 * sizeof( float );
   std::printf( "\nBeginning a session on %d x %d RGB float\n", imageWidth, imageHeight );
   std::printf( "  whole-image copy %.2f ms, begin session %.4f ms, ratio %.5f (goal <= 0.1)\n",
                f.copySeconds * 1e3, f.beginSeconds * 1e3, f.beginSeconds / f.copySeconds );
   std::printf( "  memory added %.1f KiB, %.4f %% of the image (goal <= 1 %%)\n", f.bytesAdded / 1024.0,
                100.0 * f.bytesAdded / imageBytes );
} );

} // namespace
