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
// every row). The same run times a third side, the least any painter of our
// planar images must do: a plain loop that reads and writes every sample
// of each dab's disc in the three planes (and reads the mask's sample under
// a mask), without kernel or blend; where even that stays below the peer,
// the layout of the image, not the painter, sets the limit.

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

// The half widths of the rows of a disc of radius r: row dy (−r ≤ dy ≤ r)
// covers the columns dx with dx² + dy² ≤ r².
const std::vector<int>& DiscHalfWidths( int radius )
{
   static std::vector<int> halfWidths;
   static int builtFor = -1;
   if ( builtFor != radius )
   {
      halfWidths.assign( 2 * radius + 1, 0 );
      for ( int dy = -radius; dy <= radius; ++dy )
      {
         int dx = 0;
         while ( ( dx + 1 ) * ( dx + 1 ) + dy * dy <= radius * radius )
            ++dx;
         halfWidths[dy + radius] = dx;
      }
      builtFor = radius;
   }
   return halfWidths;
}

// One pass of the reference loop: each sample of each dab's disc, clipped
// to the canvas, read and written back (an integer sample with its lowest
// bit flipped, a float plus 0, so that the compiler keeps the write), plane
// after plane; under a mask only where the mask sample is not 0.
template <class P>
void ReferencePass( pcl::GenericImage<P>& canvas, const pcl::GenericImage<P>* mask, int radius )
{
   using sample = typename P::sample;
   const std::vector<int>& halfWidths = DiscHalfWidths( radius );
   const auto step = []( sample v ) {
      if constexpr ( P::isFloat )
         return sample( v + 0.0f );
      else
         return sample( v ^ 1 );
   };
   for ( const SequenceEntry& p : PassPositions() )
      for ( int c = 0; c < 3; ++c )
      {
         sample* plane = canvas.PixelData( c );
         for ( int dy = -radius; dy <= radius; ++dy )
         {
            const int y = p.y + dy;
            if ( y < 0 || y >= canvasHeight )
               continue;
            const int left = std::max( 0, p.x - halfWidths[dy + radius] );
            const int right = std::min( canvasWidth - 1, p.x + halfWidths[dy + radius] );
            sample* row = plane + size_t( y ) * canvasWidth;
            if ( mask == nullptr )
               for ( int x = left; x <= right; ++x )
                  row[x] = step( row[x] );
            else
            {
               const sample* maskRow = mask->PixelData( 0 ) + size_t( y ) * canvasWidth;
               for ( int x = left; x <= right; ++x )
                  row[x] = maskRow[x] != 0 ? step( row[x] ) : row[x];
            }
         }
      }
   benchmark::ClobberMemory();
}

struct Row
{
   std::string name;
   double peerSeconds = 0;       // per pass
   double oursSeconds = 0;       // per pass
   double referenceSeconds = 0;  // per pass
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
   std::printf( "reference: the plain loop over each dab's samples; its ratio = reference / libmypaint\n" );
   std::printf( "%-36s %14s %14s %8s %14s %8s\n", "row", "libmypaint", "ours", "ratio", "reference", "ratio" );
   for ( const Row& row : Rows() )
      if ( row.peerSeconds > 0 && row.oursSeconds > 0 && row.referenceSeconds > 0 )
         std::printf( "%-36s %14.0f %14.0f %8.2f %14.0f %8.2f\n", row.name.c_str(), dabsPerPass / row.peerSeconds,
                      dabsPerPass / row.oursSeconds, row.peerSeconds / row.oursSeconds,
                      dabsPerPass / row.referenceSeconds, row.peerSeconds / row.referenceSeconds );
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
   const auto referencePass = [&] {
      ReferencePass<P>( benchreference::NoiseCanvas<P>(),
                        masked ? &static_cast<const pcl::GenericImage<P>&>( *Mask<P>() ) : nullptr, radius );
   };
   PeerPass( radius, softness );
   oursPass();
   referencePass();
   using clock = std::chrono::steady_clock;
   clock::duration peer = clock::duration::max(), ours = clock::duration::max(),
                   reference = clock::duration::max();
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
         const auto last = clock::now();
         referencePass();
         reference = std::min( reference, clock::now() - last );
         ours = std::min( ours, last - middle );
         peer = std::min( peer, middle - start );
      }
   }
   omp_set_num_threads( previousThreads );
   Row& row = Rows()[rowIndex];
   row.peerSeconds = std::chrono::duration<double>( peer ).count();
   row.oursSeconds = std::chrono::duration<double>( ours ).count();
   row.referenceSeconds = std::chrono::duration<double>( reference ).count();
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
