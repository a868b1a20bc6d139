// Dabs per second of our painters against libmypaint's tiled surface, the
// brush engine most painting programs build on, in the same run: passes of
// 2000 white dabs on a 4096 × 3072 RGB image, single thread, the centres
// taken from one random sequence, at radius 2, 10, 75 and 200 and hardness
// 1.0 and 0.5 (our softness 0 and 0.5). Ours paint 32-bit float and unsigned
// 16-bit RGB images, directly and under a grey mask of the image's own type;
// libmypaint paints its fixed tiled surface (15-bit fixed-point RGBA tiles)
// through mypaint_surface_draw_dab. The table printed at the end gives both
// rates and ours over the peer's (goal: at least 1 on every row).

#include "BenchSummary.h"
#include "ReferenceLoop.h"
#include "painting/GeneralPainter.h"

#include <benchmark/benchmark.h>

extern "C" {
#include <mypaint-fixed-tiled-surface.h>
#include <mypaint-surface.h>
}
#include <omp.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace
{

using benchreference::canvasHeight;
using benchreference::canvasWidth;

constexpr int dabsPerPass = 2000;
constexpr int radii[] = { 2, 10, 75, 200 };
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

template <class M>
const pcl::GenericImage<M>& Mask()
{
   static const pcl::GenericImage<M> mask =
      test::NoiseImage<M>( canvasWidth, canvasHeight, pcl::ColorSpace::Gray, 0, 4242 );
   return mask;
}

// Seconds per pass, timed over the benchmark's iterations; one iteration
// paints one pass.
template <class Pass>
double TimePasses( benchmark::State& state, Pass&& pass )
{
   const auto start = std::chrono::steady_clock::now();
   for ( auto _ : state )
      pass();
   const double seconds = std::chrono::duration<double>( std::chrono::steady_clock::now() - start ).count();
   state.counters["dabs"] =
      benchmark::Counter( double( state.iterations() ) * dabsPerPass, benchmark::Counter::kIsRate );
   return seconds / double( state.iterations() );
}

// Seconds per pass: the peer's by (radius, softness), ours by row name.
struct PeerTable
{
   std::map<std::tuple<int, float>, double> peer;
   struct Row
   {
      std::string name;
      int radius;
      float softness;
      double seconds;
   };
   std::vector<Row> ours;

   void Print() const
   {
      if ( ours.empty() )
         return;
      std::printf( "\nAgainst libmypaint, %d dabs per pass on %d x %d RGB, single thread "
                   "(dabs per second; ratio = ours / libmypaint, goal >= 1)\n",
                   dabsPerPass, canvasWidth, canvasHeight );
      std::printf( "%-36s %14s %14s %8s\n", "row", "libmypaint", "ours", "ratio" );
      for ( const Row& row : ours )
      {
         const auto found = peer.find( { row.radius, row.softness } );
         if ( found == peer.end() || row.seconds <= 0 )
            continue;
         std::printf( "%-36s %14.0f %14.0f %8.2f\n", row.name.c_str(), dabsPerPass / found->second,
                      dabsPerPass / row.seconds, found->second / row.seconds );
      }
   }
};

PeerTable& Table()
{
   static PeerTable table;
   static const bool registered = benchsummary::Register( [] { table.Print(); } );
   (void)registered;
   return table;
}

void Peer( benchmark::State& state, int radius, float softness )
{
   const int previousThreads = omp_get_max_threads();
   omp_set_num_threads( 1 );
   static MyPaintFixedTiledSurface* surface = mypaint_fixed_tiled_surface_new( canvasWidth, canvasHeight );
   MyPaintSurface* s = mypaint_fixed_tiled_surface_interface( surface );
   const float hardness = Hardness( softness );
   const double seconds = TimePasses( state, [&] {
      mypaint_surface_begin_atomic( s );
      for ( const SequenceEntry& p : PassPositions() )
         mypaint_surface_draw_dab( s, float( p.x ), float( p.y ), float( radius ), 1.0f, 1.0f, 1.0f, 1.0f, hardness,
                                   1.0f, 1.0f, 0.0f, 0.0f, 0.0f );
      MyPaintRectangle roi;
      mypaint_surface_end_atomic( s, &roi );
      benchmark::DoNotOptimize( roi );
   } );
   omp_set_num_threads( previousThreads );
   Table().peer[{ radius, softness }] = seconds;
}

template <class P>
void Ours( benchmark::State& state, std::string name, int radius, float softness, bool masked )
{
   pcl::GenericImage<P>& canvas = benchreference::NoiseCanvas<P>();
   const pcl::GenericImage<P> noMask;
   const pcl::GenericImage<P>& mask = masked ? Mask<P>() : noMask;
   const BrushSettings brush = benchreference::WhiteBrush( radius, softness );
   const double seconds = TimePasses( state, [&] {
      for ( const SequenceEntry& p : PassPositions() )
         PaintDabGeneral( canvas, canvas, mask, false, brush, p, DabOffset(), DabScale() );
   } );
   // The benchmark library calls a case more than once; its last call, the
   // longest, is the one kept.
   auto& ours = Table().ours;
   const auto found = std::find_if( ours.begin(), ours.end(), [&]( const auto& row ) { return row.name == name; } );
   if ( found != ours.end() )
      found->seconds = seconds;
   else
      ours.push_back( { name, radius, softness, seconds } );
}

template <class P>
void RegisterOurs( const char* typeName )
{
   for ( bool masked : { false, true } )
      for ( float softness : softnesses )
         for ( int radius : radii )
         {
            char name[96];
            std::snprintf( name, sizeof name, "%s/soft%.1f/%s/r%d", typeName, softness,
                           masked ? "masked" : "direct", radius );
            benchmark::RegisterBenchmark( ( std::string( "Peer/ours/" ) + name ).c_str(), Ours<P>,
                                          std::string( name ), radius, softness, masked )
               ->Unit( benchmark::kMillisecond );
         }
}

const bool s_registered = [] {
   Table();
   for ( float softness : softnesses )
      for ( int radius : radii )
      {
         char name[64];
         std::snprintf( name, sizeof name, "Peer/libmypaint/hardness%.1f/r%d", Hardness( softness ), radius );
         benchmark::RegisterBenchmark( name, Peer, radius, softness )->Unit( benchmark::kMillisecond );
      }
   RegisterOurs<pcl::FloatPixelTraits>( "Float32" );
   RegisterOurs<pcl::UInt16PixelTraits>( "UInt16" );
   return true;
}();

} // namespace
