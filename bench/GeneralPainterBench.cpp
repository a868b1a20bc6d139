// Dabs per second of the general painter on 4096 × 3072 RGB images at radius
// 75, against the reference loop of ReferenceLoop.h on the same windows with
// the same kernel, in the same run. Cases: scaled without a mask (size 50 at
// factor 1.5), and at unit scale under a grey 8-bit mask and under a grey
// 32-bit float mask of noise in [0, 1). Goals on 32-bit float RGB: scaled at
// most 1.5 × the reference, masked at most 2.5 ×.

#include "ReferenceLoop.h"
#include "painting/GeneralPainter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{

using benchreference::canvasHeight;
using benchreference::canvasWidth;
using benchreference::CanvasPositions;
using benchreference::NoiseCanvas;
using benchreference::WhiteBrush;

constexpr int radius = 75;
constexpr int scaledSize = 50;
constexpr double scaleFactor = 1.5;  // 50 × 1.5 = 75

template <class M>
const pcl::GenericImage<M>& Mask()
{
   static const pcl::GenericImage<M> mask =
      test::NoiseImage<M>( canvasWidth, canvasHeight, pcl::ColorSpace::Gray, 0, 4242 );
   return mask;
}

// The same centres before a scale of 1.5 (to within a pixel once scaled).
const std::vector<SequenceEntry>& UnscaledPositions()
{
   static const std::vector<SequenceEntry> positions = [] {
      std::vector<SequenceEntry> result = CanvasPositions();
      for ( SequenceEntry& p : result )
      {
         p.x = int32_t( p.x / scaleFactor );
         p.y = int32_t( p.y / scaleFactor );
      }
      return result;
   }();
   return positions;
}

benchreference::RatioTable& Ratios()
{
   static benchreference::RatioTable table( "General painter against the reference loop at radius 75" );
   return table;
}

template <class P>
void Reference( benchmark::State& state, std::string typeName )
{
   pcl::GenericImage<P>& canvas = NoiseCanvas<P>();
   const BrushSettings brush = WhiteBrush( radius, 0.5f );
   Ratios().SetReference( typeName, benchreference::TimeDabs( state, CanvasPositions(), [&]( const SequenceEntry& p ) {
                             benchreference::BlendWindowTowardWhite( canvas, brush, p );
                          } ) );
}

template <class P>
void Scaled( benchmark::State& state, std::string typeName )
{
   pcl::GenericImage<P>& canvas = NoiseCanvas<P>();
   const pcl::GenericImage<P> noMask;
   const BrushSettings brush = WhiteBrush( scaledSize, 0.5f );
   DabScale scale;
   scale.x = scale.y = scale.x2 = scale.y2 = scaleFactor;
   const double seconds = benchreference::TimeDabs( state, UnscaledPositions(), [&]( const SequenceEntry& p ) {
      PaintDabGeneral( canvas, canvas, noMask, false, brush, p, DabOffset(), scale );
   } );
   Ratios().SetPainter( state, typeName + "/scaled", typeName, seconds );
}

template <class P, class M>
void Masked( benchmark::State& state, std::string typeName, std::string maskName )
{
   pcl::GenericImage<P>& canvas = NoiseCanvas<P>();
   const pcl::GenericImage<M>& mask = Mask<M>();
   const BrushSettings brush = WhiteBrush( radius, 0.5f );
   const double seconds = benchreference::TimeDabs( state, CanvasPositions(), [&]( const SequenceEntry& p ) {
      PaintDabGeneral( canvas, canvas, mask, false, brush, p, DabOffset(), DabScale() );
   } );
   Ratios().SetPainter( state, typeName + "/mask " + maskName, typeName, seconds );
}

template <class P>
bool RegisterType( const std::string& typeName )
{
   benchmark::RegisterBenchmark( ( "Reference/" + typeName + "/r75" ).c_str(), Reference<P>, typeName );
   benchmark::RegisterBenchmark( ( "GeneralPainter/" + typeName + "/r75/scaled" ).c_str(), Scaled<P>, typeName );
   benchmark::RegisterBenchmark( ( "GeneralPainter/" + typeName + "/r75/maskUInt8" ).c_str(),
                                 Masked<P, pcl::UInt8PixelTraits>, typeName, std::string( "UInt8" ) );
   benchmark::RegisterBenchmark( ( "GeneralPainter/" + typeName + "/r75/maskFloat32" ).c_str(),
                                 Masked<P, pcl::FloatPixelTraits>, typeName, std::string( "Float32" ) );
   return true;
}

const bool s_registered = ( Ratios(), RegisterType<pcl::FloatPixelTraits>( "Float32" ),
                            RegisterType<pcl::UInt16PixelTraits>( "UInt16" ) );

} // namespace
