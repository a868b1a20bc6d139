#pragma once

// The general painter: one brush dab scaled to the target, weighted by a
// mask, or both. Each touched colour sample is mixed toward the brush colour
// by the kernel weight and, under a mask, mixed with its old value by the
// mask weight. It reads neither the source nor the offset, leaves alpha
// channels alone and never clamps a real result. A dab with unit factors and
// no mask goes to the direct painter instead.

#include "painting/BrushKernelCache.h"
#include "painting/DabKernel.h"
#include "painting/DabPainter.h"
#include "painting/DabWindow.h"
#include "painting/DirectPainter.h"
#include "painting/FloatEquality.h"
#include "painting/KernelRuns.h"
#include "painting/MaskWeight.h"
#include "painting/Prefetch.h"
#include "painting/SampleConversion.h"
#include "painting/SampleLanes.h"
#include "painting/SampleLoops.h"
#include "painting/WindowBands.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <mutex>
#include <utility>
#include <vector>

// Radius and centre of a dab in target pixels.
struct DabGeometry
{
   int32_t radius = 0;
   int32_t x = 0;
   int32_t y = 0;
};

namespace detail
{

// The factor that scales: 1 for a factor that counts as 1.
inline double EffectiveFactor( double factor )
{
   return IsUnitFactor( factor ) ? 1.0 : factor;
}

// The int32 nearest to v, ties to even (the default rounding mode); beyond
// the int32 range the nearest end of it, and 0 for a NaN.
inline int32_t RoundToInt32( double v )
{
   const double rounded = std::nearbyint( v );
   if ( !( rounded >= double( std::numeric_limits<int32_t>::min() ) ) )
      return std::isnan( rounded ) ? 0 : std::numeric_limits<int32_t>::min();
   if ( rounded > double( std::numeric_limits<int32_t>::max() ) )
      return std::numeric_limits<int32_t>::max();
   return int32_t( rounded );
}

// value × factor to the nearest integer, ties to even; value itself when
// the factor counts as 1.
inline int32_t ScaleCoordinate( int32_t value, double factor )
{
   return IsUnitFactor( factor ) ? value : RoundToInt32( double( value ) * factor );
}

} // namespace detail

// The dab's radius, max(sx, sy) × size, and centre, (x × sx, y × sy), each to
// the nearest integer with ties to even and each left unscaled while its
// factors count as 1; x2 and y2 take no part.
inline DabGeometry ScaleDabGeometry( int32_t size, const SequenceEntry& position, const DabScale& scale )
{
   DabGeometry geometry;
   geometry.radius = IsUnitFactor( scale.x ) && IsUnitFactor( scale.y )
                        ? size
                        : detail::RoundToInt32( double( size )
                                                * std::max( detail::EffectiveFactor( scale.x ),
                                                            detail::EffectiveFactor( scale.y ) ) );
   geometry.x = detail::ScaleCoordinate( position.x, scale.x );
   geometry.y = detail::ScaleCoordinate( position.y, scale.y );
   return geometry;
}

namespace detail
{

// The colour planes of a general-path target, made unique at the first
// write of a dab, so that a dab that writes nothing leaves shared pixel data
// shared. Plane addresses are taken only after EnsureUnique.
template <class T>
class UniqueTargetPlanes
{
public:
   using sample = typename T::sample;

   explicit UniqueTargetPlanes( pcl::GenericImage<T>& target )
      : m_target( target ), m_channels( target.NumberOfNominalChannels() ), m_width( target.Width() )
   {
   }

   int Channels() const { return m_channels; }

   // The planes, ready for writing; from any of the threads painting the dab.
   const std::array<sample*, 3>& Writable()
   {
      if ( !m_unique.load( std::memory_order_acquire ) ) [[unlikely]]
         MakeUnique();
      return m_planes;
   }

   size_t Index( int x, int y ) const { return size_t( y ) * size_t( m_width ) + size_t( x ); }

   // Requests count samples from (x, y) in every colour plane.
   void PrefetchRow( int x, int y, int count ) const
   {
      for ( int j = 0; j < m_channels; ++j )
         PrefetchSpan( std::as_const( m_target ).PixelData( j ) + Index( x, y ), size_t( count ) * sizeof( sample ) );
   }

private:
   void MakeUnique()
   {
      std::lock_guard lock( m_uniqueMutex );
      if ( m_unique.load( std::memory_order_relaxed ) )
         return;
      m_target.EnsureUnique();
      for ( int j = 0; j < m_channels; ++j )
         m_planes[j] = m_target.PixelData( j );
      m_unique.store( true, std::memory_order_release );
   }

   pcl::GenericImage<T>& m_target;
   int m_channels;
   int m_width;
   std::atomic<bool> m_unique{ false };
   std::mutex m_uniqueMutex;
   std::array<sample*, 3> m_planes{};
};

// The painted value of a sample cur under kernel weight w, in double (or
// lanes of doubles, SampleLanes.h):
//    white: v = ((1 − w) × cur) + w        black: v = (1 − w) × cur
template <bool white, class Real>
inline Real BlendTowardBrush( Real cur, Real w )
{
   if constexpr ( white )
      return ( ( 1.0 - w ) * cur ) + w;
   else
      return ( 1.0 - w ) * cur;
}

// A kernel weight that paints: not 0 and not NaN.
inline bool Paints( float w )
{
   return !EqualOrNaN( w, 0.0f );
}

// One channel of a run of painting weights w: each sample cur becomes
// ((1 − w) × cur) + w (white) or (1 − w) × cur (black). Painted in blocks
// (SampleLoops.h).
template <class T, bool white>
SAMPLE_LOOP_CLONES void BlendRunTowardBrush( typename T::sample* samples, const float* weights, int count,
                                             const SampleReader<T>& read )
{
   ForEachSampleBlock(
      count,
      [&]( int i, auto lanes ) {
         constexpr int L = decltype( lanes )::value;
         return BlendTowardBrush<white>( read.template Lanes<L>( samples + i ), WidenLanes<L>( weights + i ) );
      },
      [&]( int i, const auto& painted ) { WriteLanes<T>( samples + i, painted ); } );
}

// Unmasked general dab over the clipped window, in double:
//    sample := v = ((1 − w) × cur) + w (white), (1 − w) × cur (black)
// w: kernel weight (float widened), cur: target sample as a real
// (SampleReader<T>); the result is written with RealToSample<T>. Each
// window row follows the runs of painting weights of its kernel row
// (KernelRuns.h), each run painted channel by channel by a loop without
// decisions.
template <class T, bool white>
void PaintGeneralWindow( UniqueTargetPlanes<T>& target, const DabWindow& window, const KernelRuns& runs )
{
   const SampleReader<T> read;
   const int channels = target.Channels();
   for ( int row = 0; row < window.height; ++row )
   {
      const float* weights = window.firstWeight + row * window.weightStride;
      const size_t start = target.Index( window.left, window.top + row );
      PrefetchRowsAhead( row, window.height, [&]( int ahead ) {
         target.PrefetchRow( window.left, window.top + ahead, window.width );
      } );
      runs.ForEachRun( window, row, [&]( int, int begin, int count ) {
         const auto& planes = target.Writable();
         for ( int j = 0; j < channels; ++j )
            BlendRunTowardBrush<T, white>( planes[j] + start + size_t( begin ), weights + begin, count, read );
      } );
   }
}

// Masked stretches shorter than this are painted in all their channels at
// once, in blocks of vector lanes (BlendShortMaskedStretch).
inline constexpr int maskedBlockRunLimit = 32;

// The painted value of samples cur under kernel weights w and mask weights
// m, v as in BlendTowardBrush: ((1 − m) × cur) + (v × m).
template <bool white, class Real>
inline Real BlendMasked( Real cur, Real w, Real m )
{
   return ( ( 1.0 - m ) * cur ) + ( BlendTowardBrush<white>( cur, w ) * m );
}

// One channel of a stretch of a masked run of any length: each sample cur
// whose mask sample q does not skip it becomes BlendMasked(cur, w, m), m
// the weight of q, worked out beforehand. Every sample is computed and the
// skipped ones written back unchanged, so that the loop has no branch.
template <class T, class M, bool white>
SAMPLE_LOOP_CLONES void BlendMaskedRun( typename T::sample* samples, const typename M::sample* maskSamples,
                                        const double* maskWeights, const float* weights, int count,
                                        const MaskWeight<M>& mask, const SampleReader<T>& read )
{
   for ( int i = 0; i < count; ++i )
   {
      const auto old = samples[i];
      const auto painted =
         RealToSample<T>( BlendMasked<white>( read( old ), double( weights[i] ), maskWeights[i] ) );
      samples[i] = mask.Skips( maskSamples[i] ) ? old : painted;
   }
}

// A short stretch of a masked run (under maskedBlockRunLimit samples, as
// most runs of a small dab are) in every colour channel at once: target
// channel j's samples from samples[j] (null for a channel left alone or
// missing), weighted by the mask samples from maskSamples[j]. Painted in
// blocks of vector lanes (ForEachSampleBlock): a block's mask weights and
// skip flags are worked out once for the channels that one mask plane
// weights, and each lane keeps its old sample where the mask skips it.
template <class T, class M, bool white>
SAMPLE_LOOP_CLONES void BlendShortMaskedStretch( const std::array<typename T::sample*, 3>& samples,
                                                 const std::array<const typename M::sample*, 3>& maskSamples,
                                                 const float* weights, int count,
                                                 const MaskWeight<M>& mask, const SampleReader<T>& read )
{
   using sample = typename T::sample;
   ForEachSampleBlock(
      count,
      [&]( int i, auto lanes ) {
         constexpr int L = decltype( lanes )::value;
         const auto w = WidenLanes<L>( weights + i );
         std::array<std::array<sample, L>, 3> painted{};
         const typename M::sample* weighted = nullptr;
         RealLanes<L> m{};
         FlagLanes<L> skips{};
         for ( int j = 0; j < 3; ++j )
         {
            if ( samples[j] == nullptr )
               continue;
            if ( maskSamples[j] != weighted )
            {
               weighted = maskSamples[j];
               m = mask.template WeightLanes<L>( weighted + i );
               skips = mask.template SkipLanes<L>( weighted + i );
            }
            std::array<sample, L> old;
            std::memcpy( old.data(), samples[j] + i, sizeof old );
            const auto cur = read.template Lanes<L>( samples[j] + i );
            painted[j] = SelectLanes( skips, old, LanesToSamples<T>( BlendMasked<white>( cur, w, m ) ) );
         }
         return painted;
      },
      [&]( int i, const auto& painted ) {
         for ( int j = 0; j < 3; ++j )
            if ( samples[j] != nullptr )
               std::memcpy( samples[j] + i, painted[j].data(), sizeof painted[j] );
      } );
}

// The most samples of a run painted with one set of mask weights, which
// lives on the stack.
inline constexpr int maskedStretchSamples = 256;

// A stretch of at most maskedStretchSamples samples of one run of a masked
// dab, from column x of row y. A channel whose mask samples all skip it is
// neither read nor written, and the target is made unique only when some
// channel is painted. A short stretch is painted in all channels at once;
// for a longer one the weights of the mask samples are worked out once for
// all the channels that one mask plane weights (all three under a grey
// mask), then each channel is painted in turn.
template <class T, class M, bool white>
void PaintMaskedStretch( UniqueTargetPlanes<T>& target, const MaskWeight<M>& mask, int x, int y,
                         const float* weights, int count, const SampleReader<T>& read )
{
   const int channels = target.Channels();
   std::array<const typename M::sample*, 3> maskSamples{};
   std::array<bool, 3> paints{};
   bool paintsAny = false;
   for ( int j = 0; j < channels; ++j )
   {
      maskSamples[j] = mask.Plane( j ) + mask.Index( x, y );
      paints[j] = j > 0 && maskSamples[j] == maskSamples[j - 1] ? paints[j - 1]
                                                                : mask.WeightsAny( maskSamples[j], count );
      paintsAny = paintsAny || paints[j];
   }
   if ( !paintsAny )
      return;
   const auto& planes = target.Writable();
   std::array<typename T::sample*, 3> samples{};
   for ( int j = 0; j < channels; ++j )
      if ( paints[j] )
         samples[j] = planes[j] + target.Index( x, y );
   if ( count < maskedBlockRunLimit )
   {
      BlendShortMaskedStretch<T, M, white>( samples, maskSamples, weights, count, mask, read );
      return;
   }
   double maskWeights[maskedStretchSamples];
   const typename M::sample* weighted = nullptr;
   for ( int j = 0; j < channels; ++j )
   {
      if ( samples[j] == nullptr )
         continue;
      if ( maskSamples[j] != weighted )
      {
         weighted = maskSamples[j];
         mask.Weights( weighted, count, maskWeights );
      }
      BlendMaskedRun<T, M, white>( samples[j], maskSamples[j], maskWeights, weights, count, mask, read );
   }
}

// Masked general dab over the clipped window, in double:
//    sample := ((1 − m) × cur) + (v × m),   v as in the unmasked dab,
// m: mask weight of the mask sample at the same pixel (MaskWeight<M>). A
// mask sample at its skip value leaves that channel unread and unwritten.
// Each run of painting weights is painted in stretches, channel by channel,
// the target made unique only when a first sample is written.
template <class T, class M, bool white>
void PaintMaskedGeneralWindow( UniqueTargetPlanes<T>& target, const MaskWeight<M>& mask,
                               const DabWindow& window, const KernelRuns& runs )
{
   const SampleReader<T> read;
   for ( int row = 0; row < window.height; ++row )
   {
      const float* weights = window.firstWeight + row * window.weightStride;
      const int y = window.top + row;
      PrefetchRowsAhead( row, window.height, [&]( int ahead ) {
         target.PrefetchRow( window.left, window.top + ahead, window.width );
         mask.PrefetchRow( window.left, window.top + ahead, window.width );
      } );
      runs.ForEachRun( window, row, [&]( int, int begin, int count ) {
         for ( int done = 0; done < count; done += maskedStretchSamples )
            PaintMaskedStretch<T, M, white>( target, mask, window.left + begin + done, y, weights + begin + done,
                                             std::min( maskedStretchSamples, count - done ), read );
      } );
   }
}

// The kind of the general painter's runs: the weights that paint.
struct GeneralRunKinds
{
   int operator()( float w ) const { return Paints( w ) ? 1 : 0; }
};

// The pixels a general dab may paint: the target's and, under a mask, the
// mask's own; target pixels beyond a smaller mask are left alone. None for
// a target without channels.
template <class T, class M>
IndexRect GeneralBounds( const pcl::GenericImage<T>& target, const MaskWeight<M>& mask )
{
   int columns = target.Width();
   int rows = target.Height();
   if ( mask.IsMasked() )
   {
      columns = std::min( columns, mask.Width() );
      rows = std::min( rows, mask.Height() );
   }
   if ( columns <= 0 || rows <= 0 || target.NumberOfChannels() <= 0 )
      return IndexRect();
   return { 0, 0, columns, rows };
}

} // namespace detail

// Dabs of one brush on one target on the general path, all scaled by the
// same factors and weighted by the same mask: the kernel for the scaled
// radius and its runs, fixed at construction; the target made unique at the
// first write of any of them. Then, for each dab, its window, painted whole
// or in bands of rows from any threads at once by the loop for these dabs
// (masked or not, white or black). The kernel stays valid while no other
// brush is acquired.
template <class T, class M>
class GeneralDabs
{
public:
   GeneralDabs( pcl::GenericImage<T>& target, const pcl::GenericImage<M>& maskImage, bool maskInverted,
                const BrushSettings& settings, const DabScale& scale )
      : m_size( settings.size ), m_scale( scale ), m_white( settings.color != 0 ),
        m_mask( maskImage, maskInverted ), m_planes( target ),
        m_kernel( ScaledBrush( settings, scale ), KernelRunsKind::painting, detail::GeneralRunKinds(),
                  detail::GeneralBounds( target, m_mask ) )
   {
   }

   int Channels() const { return m_planes.Channels(); }

   // Whether dabs are painted one at a time, each right after its Window().
   bool PaintsOneAtATime() const { return m_kernel.IsPreparedPerDab(); }

   // The window of the dab at position; empty when it paints nothing.
   DabWindow Window( const SequenceEntry& position )
   {
      const DabGeometry geometry = ScaleDabGeometry( m_size, position, m_scale );
      SequenceEntry centre;
      centre.x = geometry.x;
      centre.y = geometry.y;
      return m_kernel.Window( centre );
   }

   // Paints a window of Window() or a band of its rows.
   void Paint( const DabWindow& window )
   {
      const KernelRuns& runs = m_kernel.Runs();
      if ( m_mask.IsMasked() )
      {
         if ( m_white )
            detail::PaintMaskedGeneralWindow<T, M, true>( m_planes, m_mask, window, runs );
         else
            detail::PaintMaskedGeneralWindow<T, M, false>( m_planes, m_mask, window, runs );
      }
      else
      {
         if ( m_white )
            detail::PaintGeneralWindow<T, true>( m_planes, window, runs );
         else
            detail::PaintGeneralWindow<T, false>( m_planes, window, runs );
      }
   }

private:
   // The brush with its size scaled to the radius painted.
   static BrushSettings ScaledBrush( const BrushSettings& settings, const DabScale& scale )
   {
      BrushSettings dab = settings;
      dab.size = ScaleDabGeometry( settings.size, SequenceEntry(), scale ).radius;
      return dab;
   }

   int32_t m_size;
   DabScale m_scale;
   bool m_white;
   MaskWeight<M> m_mask;
   detail::UniqueTargetPlanes<T> m_planes;
   DabKernel<detail::GeneralRunKinds> m_kernel;
};

namespace detail
{

// The general path of one dab, and one status-monitor step once it is
// painted (which raises ProcessAborted after a user abort).
template <class T, class M>
void PaintGeneralDab( pcl::GenericImage<T>& target, const pcl::GenericImage<M>& maskImage, bool maskInverted,
                      const BrushSettings& settings, const SequenceEntry& position, const DabScale& scale )
{
   GeneralDabs<T, M> dabs( target, maskImage, maskInverted, settings, scale );
   PaintDabAt( dabs, position );
   ++target.Status();
}

} // namespace detail

template <class T, class S, class M>
void PaintDabGeneral( pcl::GenericImage<T>& target, const pcl::GenericImage<S>& source,
                      const pcl::GenericImage<M>& mask, bool maskInverted, const BrushSettings& settings,
                      const SequenceEntry& position, const DabOffset& /*offset*/, const DabScale& scale )
{
   if ( IsDirectDab( scale, mask ) )
   {
      PaintDabDirect<T, S>( target, source, settings, position );
      return;
   }
   detail::PaintGeneralDab<T, M>( target, mask, maskInverted, settings, position, scale );
}
