// Memory of a translucent run's snapshot: 100,000 dabs of radius 255 at
// scattered places on a 600 × 600 RGB 32-bit float image. The snapshot's
// bookkeeping must stay bounded by the image whatever the number of dabs: the
// goal is a peak, above what the program held before, below one image plus
// 1 MiB. Painting the dabs allocates nothing, so the snapshot's capture is
// what a run adds.

#include "AllocationCounter.h"
#include "BenchSummary.h"
#include "execution/RunSnapshot.h"
#include "support/TestImages.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <vector>

namespace
{

constexpr int imageSide = 600;
constexpr int dabCount = 100000;
constexpr int radius = 255;

struct SnapshotFigures
{
   std::size_t peakAddedBytes = 0;
   double seconds = 0;
};

SnapshotFigures& Figures()
{
   static SnapshotFigures figures;
   return figures;
}

std::vector<SequenceEntry> ScatteredDabs()
{
   std::vector<SequenceEntry> dabs;
   dabs.reserve( dabCount );
   uint32_t state = 600600;
   for ( int i = 0; i < dabCount; ++i )
   {
      state = state * 1664525u + 1013904223u;
      const int x = int( ( state >> 8 ) % imageSide );
      state = state * 1664525u + 1013904223u;
      const int y = int( ( state >> 8 ) % imageSide );
      dabs.push_back( SequenceEntry{ 0, x, y } );
   }
   return dabs;
}

void BM_SnapshotOfManyLargeDabs( benchmark::State& state )
{
   const pcl::Image image =
      test::NoiseImage<pcl::FloatPixelTraits>( imageSide, imageSide, pcl::ColorSpace::RGB, 0, 600 );
   const std::vector<SequenceEntry> dabs = ScatteredDabs();
   for ( auto _ : state )
   {
      const auto start = std::chrono::steady_clock::now();
      Figures().peakAddedBytes = allocationcounter::PeakAddedBy( [&] {
         RunSnapshot<pcl::FloatPixelTraits> snapshot( image );
         benchmark::DoNotOptimize( snapshot.Capture( dabs, radius ) );
      } );
      Figures().seconds = std::chrono::duration<double>( std::chrono::steady_clock::now() - start ).count();
   }
}

BENCHMARK( BM_SnapshotOfManyLargeDabs )->Unit( benchmark::kMillisecond )->Iterations( 1 );

const bool s_summary = benchsummary::Register( [] {
   const SnapshotFigures& f = Figures();
   if ( f.seconds <= 0 )
      return;
   const double mib = 1024.0 * 1024.0;
   const double imageBytes = double( imageSide ) * imageSide * 3 * sizeof( float );
   const double bound = imageBytes + mib;
   std::printf( "\nSnapshot of a translucent run of %d dabs (radius %d) on %d x %d RGB float\n", dabCount, radius,
                imageSide, imageSide );
   std::printf( "  peak memory added %.2f MiB, bound %.2f MiB (one image %.2f MiB + 1 MiB): %s; %.1f ms\n",
                double( f.peakAddedBytes ) / mib, bound / mib, imageBytes / mib,
                double( f.peakAddedBytes ) <= bound ? "within" : "EXCEEDED", f.seconds * 1e3 );
} );

} // namespace
