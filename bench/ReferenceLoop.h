#pragma once

// What the painter benchmarks measure against, in the same run: a plain loop
// that blends the samples of a dab's clipped window toward white with the
// cached brush kernel, v = (1 − w)·v + w; the canvas and the dab centres
// that the painters and the reference share; and the bookkeeping that turns
// the two timings into a ratio (painter time over reference time per dab).

#include "BenchSummary.h"
#include "painting/BrushKernelCache.h"
#include "painting/DabWindow.h"
#include "painting/SampleConversion.h"
#include "platform/GenericImage.h"
#include "support/TestHost.h"
#include "support/TestImages.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

namespace benchreference
{

constexpr int canvasWidth = 4096;
constexpr int canvasHeight = 3072;

// The canvas every painter benchmark and its reference paint on: a
// canvasWidth × canvasHeight RGB image of uniform noise in [0, 1), made once
// per sample type.
template <class P>
pcl::GenericImage<P>& NoiseCanvas()
{
   static pcl::GenericImage<P> image = [] {
      test::InstallConversionTables();
      return test::NoiseImage<P>( canvasWidth, canvasHeight, pcl::ColorSpace::RGB, 0, 12345 );
   }();
   return image;
}

// Dab centres spread over the whole canvas (edges included), the same
// sequence for every loop.
inline const std::vector<SequenceEntry>& CanvasPositions()
{
   static const std::vector<SequenceEntry> positions = [] {
      std::vector<SequenceEntry> result( 4096 );
      uint32_t state = 987654321;
      for ( SequenceEntry& p : result )
      {
         state = state * 1664525u + 1013904223u;
         p.x = int32_t( ( state >> 8 ) % canvasWidth );
         state = state * 1664525u + 1013904223u;
         p.y = int32_t( ( state >> 8 ) % canvasHeight );
      }
      return result;
   }();
   return positions;
}

// A white brush at full opacity, as the reference loop paints.
inline BrushSettings WhiteBrush( int32_t size, float softness )
{
   return test::Brush( size, softness, 1.0f, 1 );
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

// Runs dab(position) once per iteration, cycling through the positions;
// returns seconds per dab and sets the dabs-per-second counter.
template <class Dab>
double TimeDabs( benchmark::State& state, const std::vector<SequenceEntry>& positions, Dab&& dab )
{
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

// Seconds per dab of a painter case and of the reference it is compared
// with, printed as a table once every benchmark has run.
class RatioTable
{
public:
   explicit RatioTable( std::string title ) : m_title( std::move( title ) )
   {
      benchsummary::Register( [this] { Print(); } );
   }

   void SetReference( const std::string& name, double secondsPerDab ) { m_reference[name] = secondsPerDab; }

   // Records a painter case against the named reference; sets the ratio
   // counter when the reference has run.
   void SetPainter( benchmark::State& state, const std::string& name, const std::string& reference,
                    double secondsPerDab )
   {
      m_painter[name] = { reference, secondsPerDab };
      const auto found = m_reference.find( reference );
      if ( found != m_reference.end() && found->second > 0 )
         state.counters["ratio"] = secondsPerDab / found->second;
   }

private:
   struct PainterTiming
   {
      std::string reference;
      double secondsPerDab = 0;
   };

   void Print() const
   {
      if ( m_painter.empty() )
         return;
      std::printf( "\n%s (dabs per second; ratio = painter time / reference time)\n", m_title.c_str() );
      std::printf( "%-40s %14s %14s %8s\n", "case", "reference", "painter", "ratio" );
      for ( const auto& [name, timing] : m_painter )
      {
         const auto found = m_reference.find( timing.reference );
         if ( found == m_reference.end() || found->second <= 0 || timing.secondsPerDab <= 0 )
            continue;
         std::printf( "%-40s %14.1f %14.1f %8.3f\n", name.c_str(), 1.0 / found->second, 1.0 / timing.secondsPerDab,
                      timing.secondsPerDab / found->second );
      }
   }

   std::string m_title;
   std::map<std::string, double> m_reference;
   std::map<std::string, PainterTiming> m_painter;
};

} // namespace benchreference
