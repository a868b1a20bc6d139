// Dabs per second of the direct painter on 4096 × 3072 RGB images, against a
// reference loop that blends the same window samples toward white with the
// same kernel, v = (1 − w)·v + w, in the same run. The ratio printed at the
// end is painter time over reference time per dab (goal: at most 2 for
// 32-bit float RGB at radius 75).

#include "BenchSummary.h"
#include "painting/DirectPainter.h"
#include "support/TestHost.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace
{

constexpr int imageWidth = 4096;
constexpr int imageHeight = 3072;

template <class P>
pcl::GenericImage<P> MakeNoiseImage()
{
   test::InstallConversionTables();
   pcl::GenericImage<P> image( imageWidth, imageHeight, pcl::ColorSpace::RGB );
   uint32_t state = 12345;
   for ( int c = 0; c < 3; ++c )
   {
      typename P::sample* p = image.PixelData( c );
      for ( size_t i = 0, n = image.NumberOfPixels(); i < n; ++i )
      {
         state = state * 1664525u + 1013904223u;
         p[i] = RealToSample<P>( double( state >> 8 ) / double( 1 << 24 ) );
      }
   }
   return image;
}

// The painted image of each type, made once.
template <class P>
pcl::GenericImage<P>& Canvas()
{
   static pcl::GenericImage<P> image = MakeNoiseImage<P>();
   return image;
}

// A private copy of the canvas as it was first made, as a stroke's snapshot.
template <class P>
const pcl::GenericImage<P>& Snapshot()
{
   static const pcl::GenericImage<P> snapshot = [] {
      pcl::GenericImage<P> copy = Canvas<P>();
      copy.EnsureUnique();
      return copy;
   }();
   return snapshot;
}

// Dab centres spread over the whole image (edges included), the same
// sequence for every loop.
const std::vector<SequenceEntry>& Positions()
{
   static const std::vector<SequenceEntry> positions = [] {
      std::vector<SequenceEntry> result( 4096 );
      uint32_t state = 987654321;
      for ( SequenceEntry& p : result )
      {
         state = state * 1664525u + 1013904223u;
         p.x = int32_t( ( state >> 8 ) % imageWidth );
         state = state * 1664525u + 1013904223u;
         p.y = int32_t( ( state >> 8 ) % imageHeight );
      }
      return result;
   }();
   return positions;
}

// The reference: every sample of the clipped window blended toward white,
// v = (1 − w)·v + w; float samples in plain float, integer samples read and
// written through the painters' conversions.
template <class P>
void BlendWindowTowardWhite( pcl::GenericImage<P>& image, const BrushSettings& brush, const SequenceEntry& position )
{
   const BrushKernelWeights kernel = AcquireBrushKernel( brush );
   const DabWindow window = DabWindow::Clip( position, kernel, image.Width(), image.Height() );
   const SampleReader<P> read;
   const size_t width = size_t( image.Width() );
   for ( int c = 0; c < 3; ++c )
   {
      typename P::sample* plane = image.PixelData( c );
      for ( int row = 0; row < window.height; ++row )
      {
         const float* w = window.firstWeight + row * window.weightStride;
         typename P::sample* v = plane + size_t( window.top + row ) * width + size_t( window.left );
         for ( int i = 0; i < window.width; ++i )
            if constexpr ( std::is_same_v<P, pcl::FloatPixelTraits> )
               v[i] = ( 1.0f - w[i] ) * v[i] + w[i];
            else
               v[i] = RealToSample<P>( ( 1.0 - double( w[i] ) ) * read( v[i] ) + double( w[i] ) );
      }
   }
}

struct BenchCase
{
   std::string typeName;
   int radius;
   float softness;
   bool fromSnapshot;

   std::string Name() const
   {
      char buffer[96];
      std::snprintf( buffer, sizeof buffer, "%s/r%d/soft%.1f/%s", typeName.c_str(), radius, softness,
                     fromSnapshot ? "snapshot" : "self" );
      return buffer;
   }
   BrushSettings Brush() const
   {
      BrushSettings brush;
      brush.size = radius;
      brush.softness = softness;
      brush.opacity = 1.0f;
      brush.color = 1;
      return brush;
   }
};

struct Timing
{
   double referenceSecondsPerDab = 0;
   double painterSecondsPerDab = 0;
};

std::map<std::string, Timing>& Timings()
{
   static std::map<std::string, Timing> timings;
   return timings;
}

// Runs dab(position) once per iteration over the position sequence; returns
// seconds per dab and sets the dabs-per-second counter.
template <class Dab>
double RunDabs( benchmark::State& state, Dab&& dab )
{
   const std::vector<SequenceEntry>& positions = Positions();
   size_t next = 0;
   const auto start = std::chrono::steady_clock::now();
   for ( auto _ : state )
   {
      dab( positions[next] );
      next = next + 1 == positions.size() ? 0 : next + 1;
   }
   const double seconds = std::chrono::duration<double>( std::chrono::steady_clock::now() - start ).count();
   state.counters["dabs"] = benchmark::Counter( double( state.iterations() ), benchmark::Counter::kIsRate );
   return seconds / double( state.iterations() );
}

template <class P>
void Reference( benchmark::State& state, BenchCase bench )
{
   pcl::GenericImage<P>& canvas = Canvas<P>();
   const BrushSettings brush = bench.Brush();
   Timings()[bench.Name()].referenceSecondsPerDab =
      RunDabs( state, [&]( const SequenceEntry& position ) { BlendWindowTowardWhite( canvas, brush, position ); } );
}

template <class P>
void Painter( benchmark::State& state, BenchCase bench )
{
   pcl::GenericImage<P>& canvas = Canvas<P>();
   const pcl::GenericImage<P>& source = bench.fromSnapshot ? Snapshot<P>() : canvas;
   const BrushSettings brush = bench.Brush();
   Timing& timing = Timings()[bench.Name()];
   timing.painterSecondsPerDab = RunDabs(
      state, [&]( const SequenceEntry& position ) { PaintDabDirect( canvas, source, brush, position ); } );
   if ( timing.referenceSecondsPerDab > 0 )
      state.counters["ratio"] = timing.painterSecondsPerDab / timing.referenceSecondsPerDab;
}

template <class P>
void RegisterType( const char* typeName )
{
   for ( int radius : { 10, 75, 255 } )
      for ( float softness : { 0.0f, 0.5f } )
         for ( bool fromSnapshot : { false, true } )
         {
            const BenchCase bench{ typeName, radius, softness, fromSnapshot };
            benchmark::RegisterBenchmark( ( "Reference/" + bench.Name() ).c_str(), Reference<P>, bench );
            benchmark::RegisterBenchmark( ( "DirectPainter/" + bench.Name() ).c_str(), Painter<P>, bench );
         }
}

void PrintRatios()
{
   if ( Timings().empty() )
      return;
   std::printf( "\nDirect painter against the reference loop (dabs per second; ratio = painter time / reference time)\n" );
   std::printf( "%-34s %14s %14s %8s\n", "case", "reference", "painter", "ratio" );
   for ( const auto& [name, timing] : Timings() )
   {
      if ( timing.referenceSecondsPerDab <= 0 || timing.painterSecondsPerDab <= 0 )
         continue;
      std::printf( "%-34s %14.1f %14.1f %8.3f\n", name.c_str(), 1.0 / timing.referenceSecondsPerDab,
                   1.0 / timing.painterSecondsPerDab, timing.painterSecondsPerDab / timing.referenceSecondsPerDab );
   }
}

const bool s_registered = ( RegisterType<pcl::FloatPixelTraits>( "Float32" ),
                            RegisterType<pcl::UInt16PixelTraits>( "UInt16" ), benchsummary::Register( PrintRatios ) );

} // namespace
