// Dabs per second of our painters against libmypaint's tiled surface, the
// brush engine most painting programs build on, in the same run: passes of
// 2000 white dabs on a 4096 × 3072 RGB image, single thread, the centres
// taken from one random sequence, at radius 2, 5, 10, 75 and 200 and
// hardness 1.0 and 0.5 (our softness 0 and 0.5). Ours paint 32-bit float and
// unsigned 16-bit RGB images through the public dab entry, PaintDab, as a
// user's call does (the image as its own source), directly and under a grey
// mask of the image's own type; libmypaint paints its fixed tiled surface
// (15-bit fixed-point RGBA tiles) through mypaint_surface_draw_dab. Each row
// alternates passes of the peer and of ours, at least three of each and
// for at least half a second; the table printed at the end gives both rates
// and ours over the peer's, each side's fastest pass (goal: at least 1 on
// every row).

#include "BenchSummary.h"
#include "ReferenceLoop.h"
#include "painting/DabPainter.h"

#include <benchmark/benchmark.h>

extern "C" {
#include <mypaint-fixed-tiled-surface.h>
#include <mypaint-surface.h>
}
#include <omp.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace
{

using benchreference::canvasHeight;
using benchreference::canvasWidth;

constexpr int dabsPerPass = 2000;
constexpr int minimumPasses = 3;
constexpr double minimumRowSeconds = 0.5;
constexpr int radii[] = { 2, 5, 10, 75, 200 };
constexpr float softnesses[] = { 0.0f, 0.5f };

// The peer's hardness for one of our softness values.
float Hardness( float softness )
{
   return 1.0f - softness;
}

const std::vector<SequenceEntry>& PassPositions()
{
   static const std::vector<SequenceEntry> positions( benchreference::CanvasPositions().begin(),
                                                      benchreference::CanvasPositions().begin() + dabsPerPass );
   return positions;
}

// A grey noise mask of the canvas's size and of the sample type P, made once.
template <class P>
const pcl::ImageVariant& Mask()
{
   static const pcl::ImageVariant mask = pcl::ImageVariant::Owning(
      test::NoiseImage<P>( canvasWidth, canvasHeight, pcl::ColorSpace::Gray, 0, 4242 ) );
   return mask;
}

// The peer's surface, made once: libmypaint's fixed tiled surface of the
// canvas's size, painted on one thread.
MyPaintSurface* PeerSurface()
{
   static MyPaintFixedTiledSurface* surface = mypaint_fixed_tiled_surface_new( canvasWidth, canvasHeight );
   return mypaint_fixed_tiled_surface_interface( surface );
}

// One pass of the peer: the dabs queued between begin and end of an atomic
// operation, which paints them.
void PeerPass( int radius, float softness )
{
   MyPaintSurface* surface = PeerSurface();
   mypaint_surface_begin_atomic( surface );
   for ( const SequenceEntry& p : PassPositions() )
      mypaint_surface_draw_dab( surface, float( p.x ), float( p.y ), float( radius ), 1.0f, 1.0f, 1.0f, 1.0f,
                                Hardness( softness ), 1.0f, 1.0f, 0.0f, 0.0f, 0.0f );
   MyPaintRectangle roi;
   mypaint_surface_end_atomic( surface, &roi );
   benchmark::DoNotOptimize( roi );
}

struct Row
{
   std::string name;
   double peerSeconds = 0;  // per pass
   double oursSeconds = 0;  // per pass
};

std::vector<Row>& Rows()
{
   static std::vector<Row> rows;
   return rows;
}

void PrintTable()
{
   if ( Rows().empty() )
      return;
   std::printf( "\nAgainst libmypaint, %d dabs per pass on %d x %d RGB, single thread "
                "(dabs per second; ratio = ours / libmypaint, goal >= 1)\n",
                dabsPerPass, canvasWidth, canvasHeight );
   std::printf( "%-36s %14s %14s %8s\n", "row", "libmypaint", "ours", "ratio" );
   for ( const Row& row : Rows() )
      if ( row.peerSeconds > 0 && row.oursSeconds > 0 )
         std::printf( "%-36s %14.0f %14.0f %8.2f\n", row.name.c_str(), dabsPerPass / row.peerSeconds,
                      dabsPerPass / row.oursSeconds, row.peerSeconds / row.oursSeconds );
}

// One row: passes of the peer and of ours, one after the other, so that both
// see the same machine, after one pass of each to warm up; each side's
// fastest pass counts, the one least disturbed by other work on the machine.
template <class P>
void PeerRow( benchmark::State& state, size_t rowIndex, int radius, float softness, bool masked )
{
   const int previousThreads = omp_get_max_threads();
   omp_set_num_threads( 1 );
   pcl::ImageVariant canvas( &benchreference::NoiseCanvas<P>() );
   const pcl::ImageVariant noMask;
   const pcl::ImageVariant& mask = masked ? Mask<P>() : noMask;
   const BrushSettings brush = benchreference::WhiteBrush( radius, softness );
   const auto oursPass = [&] {
      for ( const SequenceEntry& p : PassPositions() )
         PaintDab( canvas, canvas, mask, false, brush, p, DabOffset() );
   };
   PeerPass( radius, softness );
   oursPass();
   using clock = std::chrono::steady_clock;
   clock::duration peer = clock::duration::max(), ours = clock::duration::max();
   for ( auto _ : state )
   {
      const auto rowStart = clock::now();
      const auto rowLasted = [&] { return std::chrono::duration<double>( clock::now() - rowStart ).count(); };
      for ( int pass = 0; pass < minimumPasses || rowLasted() < minimumRowSeconds; ++pass )
      {
         const auto start = clock::now();
         PeerPass( radius, softness );
         const auto middle = clock::now();
         oursPass();
         ours = std::min( ours, clock::now() - middle );
         peer = std::min( peer, middle - start );
      }
   }
   omp_set_num_threads( previousThreads );
   Row& row = Rows()[rowIndex];
   row.peerSeconds = std::chrono::duration<double>( peer ).count();
   row.oursSeconds = std::chrono::duration<double>( ours ).count();
   state.counters["ratio"] = row.peerSeconds / row.oursSeconds;
}

template <class P>
void RegisterRows( const char* typeName )
{
   for ( bool masked : { false, true } )
      for ( float softness : softnesses )
         for ( int radius : radii )
         {
            char name[96];
            std::snprintf( name, sizeof name, "%s/soft%.1f/%s/r%d", typeName, softness,
                           masked ? "masked" : "direct", radius );
            Rows().push_back( { name } );
            benchmark::RegisterBenchmark( ( std::string( "Peer/" ) + name ).c_str(), PeerRow<P>,
                                          Rows().size() - 1, radius, softness, masked )
               ->Unit( benchmark::kMillisecond )
               ->Iterations( 1 );
         }
}

const bool s_registered = [] {
   RegisterRows<pcl::FloatPixelTraits>( "Float32" );
   RegisterRows<pcl::UInt16PixelTraits>( "UInt16" );
   return benchsummary::Register( PrintTable );
}();

} // namespace
