// Dabs per second of the direct painter on 4096 × 3072 RGB images, against
// the reference loop of ReferenceLoop.h, which blends the same window samples
// toward white with the same kernel, v = (1 − w)·v + w, in the same run. The
// ratio printed at the end is painter time over reference time per dab
// (goal: at most 2 for 32-bit float RGB at radius 75).

#include "ReferenceLoop.h"
#include "painting/DirectPainter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace
{

using benchreference::CanvasPositions;
using benchreference::NoiseCanvas;

// A private copy of the canvas as it was first made, as a stroke's snapshot.
template <class P>
const pcl::GenericImage<P>& Snapshot()
{
   static const pcl::GenericImage<P> snapshot = test::DeepCopy( NoiseCanvas<P>() );
   return snapshot;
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
   BrushSettings Brush() const { return benchreference::WhiteBrush( radius, softness ); }
};

benchreference::RatioTable& Ratios()
{
   static benchreference::RatioTable table( "Direct painter against the reference loop" );
   return table;
}

template <class P>
void Reference( benchmark::State& state, BenchCase bench )
{
   pcl::GenericImage<P>& canvas = NoiseCanvas<P>();
   const BrushSettings brush = bench.Brush();
   Ratios().SetReference( bench.Name(),
                          benchreference::TimeDabs( state, CanvasPositions(), [&]( const SequenceEntry& position ) {
                             benchreference::BlendWindowTowardWhite( canvas, brush, position );
                          } ) );
}

template <class P>
void Painter( benchmark::State& state, BenchCase bench )
{
   pcl::GenericImage<P>& canvas = NoiseCanvas<P>();
   const pcl::GenericImage<P>& source = bench.fromSnapshot ? Snapshot<P>() : canvas;
   const BrushSettings brush = bench.Brush();
   const double seconds = benchreference::TimeDabs( state, CanvasPositions(), [&]( const SequenceEntry& position ) {
      PaintDabDirect( canvas, source, brush, position );
   } );
   Ratios().SetPainter( state, bench.Name(), bench.Name(), seconds );
}

template <class P>
bool RegisterType( const char* typeName )
{
   for ( int radius : { 10, 75, 255 } )
      for ( float softness : { 0.0f, 0.5f } )
         for ( bool fromSnapshot : { false, true } )
         {
            const BenchCase bench{ typeName, radius, softness, fromSnapshot };
            benchmark::RegisterBenchmark( ( "Reference/" + bench.Name() ).c_str(), Reference<P>, bench );
            benchmark::RegisterBenchmark( ( "DirectPainter/" + bench.Name() ).c_str(), Painter<P>, bench );
         }
   return true;
}

const bool s_registered = ( Ratios(), RegisterType<pcl::FloatPixelTraits>( "Float32" ),
                            RegisterType<pcl::UInt16PixelTraits>( "UInt16" ) );

} // namespace
