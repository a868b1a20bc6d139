// Memory the interface keeps once a session ends, on a 3000 × 3000 RGB float
// image: two translucent strokes of two dabs of radius 1200 save about
// 100 MiB of session tiles and 68 MiB of snapshot tiles, and read their
// second dabs through a 69 MB window. The goal: the spare tile storage kept
// for the next session's first strokes at most 64 MiB, as the README says,
// and little else kept.

#include "AllocationCounter.h"
#include "BenchSummary.h"
#include "interface/CorvaneInterface.h"
#include "painting/DirectPainter.h"
#include "support/InteractiveTestHost.h"
#include "support/ModuleFixture.h"
#include "support/TestImages.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace
{

constexpr int imageSide = 3000;
constexpr double keptGoal = 64.0 * 1024 * 1024;

struct KeptFigures
{
   std::size_t all = 0;    // everything the program holds more than before the session
   std::size_t spare = 0;  // the spare storage of the tile caches
};

KeptFigures& Kept()
{
   static KeptFigures kept;
   return kept;
}

void BM_MemoryKeptAfterASession( benchmark::State& state )
{
   test::InteractiveTestHost host;
   host.recordRedraws = false;
   test::TestWindow& window = host.OpenWindow(
      "Bench", pcl::ImageVariant::Owning( test::NoiseImage<pcl::FloatPixelTraits>( imageSide, imageSide,
                                                                                  pcl::ColorSpace::RGB, 0, 5 ) ) );
   pcl::View view( &window.mainView );
   InstallCorvaneModuleOnce();
   CorvaneInterface& ui = *TheCorvaneInterface;
   ui.EndSession();
   pcl::Image scratch( 8, 8 );
   // The brush kernel cache keeps the last kernel built, whatever the
   // session: a small one is built before either count.
   const BrushSettings small{ 1, 0.5f, 1.0f, 1 };
   for ( auto _ : state )
   {
      PaintDabDirect( scratch, scratch, small, SequenceEntry{} );
      const std::size_t before = allocationcounter::CurrentBytes();
      ui.brush = BrushSettings{ 1200, 0.5f, 0.5f, 1 };
      ui.DynamicMousePress( view, { 1500, 1500 }, 1, 1, 0 );  // begins the session
      for ( double x : { 1300.0, 1700.0 } )
      {
         ui.DynamicMousePress( view, { x, 1500 }, 1, 1, 0 );
         ui.DynamicMouseMove( view, { x + 1, 1500 }, 1, 0 );
         ui.DynamicMouseRelease( view, { x + 1, 1500 }, 1, 0, 0 );
      }
      ui.EndSession();
      PaintDabDirect( scratch, scratch, small, SequenceEntry{} );
      Kept().all = allocationcounter::CurrentBytes() - before;
      Kept().spare = ui.tiles.SpareBytes() + ui.snapshotTiles.SpareBytes();
   }
}

BENCHMARK( BM_MemoryKeptAfterASession )->Unit( benchmark::kMillisecond )->Iterations( 1 );

const bool s_summary = benchsummary::Register( [] {
   const KeptFigures& kept = Kept();
   if ( kept.all == 0 )
      return;
   const double mib = 1024.0 * 1024.0;
   std::printf( "\nMemory the interface keeps after a session of large translucent strokes on %d x %d RGB float\n",
                imageSide, imageSide );
   std::printf( "  spare tile storage %.1f MiB (goal <= %.0f MiB): %s; all the memory kept %.1f MiB\n",
                double( kept.spare ) / mib, keptGoal / mib, double( kept.spare ) <= keptGoal ? "within" : "EXCEEDED",
                double( kept.all ) / mib );
} );

} // namespace
