#pragma once

// The direct painter: one brush dab at unit scale, without a mask. Every
// pixel under the kernel is blended from the source toward the brush colour
// (DirectBlend.h) and written into the target; where the kernel weight is
// above 0.995 the brush colour is written at full strength instead.

#include "painting/BrushKernelCache.h"
#include "painting/DabKernel.h"
#include "painting/DabPainter.h"
#include "painting/DabWindow.h"
#include "painting/DirectBlend.h"
#include "painting/DirectChannelPlan.h"
#include "painting/KernelRuns.h"
#include "painting/Prefetch.h"
#include "painting/SampleConversion.h"
#include "painting/SampleLanes.h"
#include "painting/SampleLoops.h"
#include "painting/WindowBands.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <vector>

namespace detail
{

// Kernel weights above this paint the brush colour at full strength.
inline constexpr double fullStrengthWeight = 0.995;

// What a pixel of weight w gets: nothing (w = 0 or NaN), the full-strength
// sample (w > 0.995), or the blend, with the steep term (white gain
// 2.5 − 6A where w > A, black offset 0.25 − A where w > 2A) or without it.
enum class DirectPixelClass
{
   untouched,
   fullStrength,
   steepBlend,
   plainBlend
};

// Classifies the weights of a kernel. steepThreshold is A for a white
// brush and 2A for a black one; on a brush that is not steep it is +inf, so
// no weight exceeds it. The comparisons are written so that a NaN weight
// fails every one but the untouched test.
class DirectPixelClassifier
{
public:
   DirectPixelClassifier( const DirectBlendTerms& terms, bool white )
      : m_steepThreshold( !terms.steep                 ? std::numeric_limits<double>::infinity()
                          : white ? terms.gainThreshold : terms.offsetThreshold )
   {
   }

   DirectPixelClass operator()( double w ) const
   {
      if ( IsUntouched( w ) )
         return DirectPixelClass::untouched;
      if ( IsFullStrength( w ) )
         return DirectPixelClass::fullStrength;
      return IsSteep( w ) ? DirectPixelClass::steepBlend : DirectPixelClass::plainBlend;
   }

private:
   // w = 0 or NaN.
   static bool IsUntouched( double w ) { return !( w < 0 || w > 0 ); }
   static bool IsFullStrength( double w ) { return w > fullStrengthWeight; }
   bool IsSteep( double w ) const { return w > m_steepThreshold; }

   double m_steepThreshold;
};

// Walks the clipped window of one dab (or a band of its rows) over the
// painted channels of a target of type T, reading a source of type S.
// Everything per dab (channel planes, readers, blend terms, the
// full-strength sample) is fixed at construction. Each window row follows
// the runs of pixels of one class of its kernel row (KernelRuns.h); each run
// is painted channel by channel by a loop without decisions, built for
// the vector units of each kind of processor (SampleLoops.h).
template <class T, class S>
class DirectDabWalk
{
public:
   using target_sample = typename T::sample;
   using source_sample = typename S::sample;

   DirectDabWalk( pcl::GenericImage<T>& target, const DirectSource<S>& source, const DirectChannelPlan& plan,
                  const BrushSettings& settings )
      : m_targetWidth( size_t( target.Width() ) ),
        m_sourceWidth( size_t( source.pixels.Width() ) ),
        m_sourceOriginX( source.originX ),
        m_sourceOriginY( source.originY ),
        m_terms( DirectBlendTerms::FromSoftness( settings.softness ) ),
        m_fullStrength( FullStrengthSample<T>( settings.color ) )
   {
      m_targetPlanes.reserve( plan.paintedChannels );
      m_sourcePlanes.reserve( plan.paintedChannels );
      for ( int j = 0; j < plan.paintedChannels; ++j )
      {
         m_targetPlanes.push_back( target.PixelData( j ) );
         m_sourcePlanes.push_back( source.pixels.PixelData( plan.SourceChannel( j ) ) );
      }
   }

   // Paints the window (or a band of its rows) along the runs of its kernel,
   // classified for this dab's colour.
   template <bool white>
   void Paint( const DabWindow& window, const KernelRuns& runs ) const
   {
      for ( int row = 0; row < window.height; ++row )
      {
         const float* weights = window.firstWeight + row * window.weightStride;
         const size_t targetStart = size_t( window.top + row ) * m_targetWidth + size_t( window.left );
         const size_t sourceStart = SourceIndex( window.left, window.top + row );
         PrefetchRowsAhead( row, window.height, [&]( int ahead ) { PrefetchRow( window, ahead, runs ); } );
         runs.ForEachRun( window, row, [&]( int kind, int begin, int count ) {
            PaintRun<white>( DirectPixelClass( kind ), weights + begin, targetStart + size_t( begin ),
                             sourceStart + size_t( begin ), count );
         } );
      }
   }

private:
   static constexpr bool keepCurrentOnNaN = pcl::IsIntegerPixelTraits<T>;

   // Where the source sample of target pixel (x, y) lies in its planes.
   size_t SourceIndex( int x, int y ) const
   {
      return size_t( y - m_sourceOriginY ) * m_sourceWidth + size_t( x - m_sourceOriginX );
   }

   template <bool white>
   void PaintRun( DirectPixelClass runClass, const float* weights, size_t targetStart, size_t sourceStart,
                  int count ) const
   {
      if ( runClass == DirectPixelClass::untouched )
         return;
      if ( runClass == DirectPixelClass::fullStrength )
      {
         for ( target_sample* plane : m_targetPlanes )
            std::fill_n( plane + targetStart, count, m_fullStrength );
         return;
      }
      const bool steep = runClass == DirectPixelClass::steepBlend;
      if constexpr ( white )
      {
         const double gain = steep ? m_terms.steepGain : 1.0;
         for ( size_t j = 0; j < m_targetPlanes.size(); ++j )
            BlendWhiteRun( m_targetPlanes[j] + targetStart, m_sourcePlanes[j] + sourceStart, weights, count, gain );
      }
      else
      {
         const double offset = steep ? m_terms.steepOffset : 0.0;
         for ( size_t j = 0; j < m_targetPlanes.size(); ++j )
            BlendBlackRun( m_targetPlanes[j] + targetStart, m_sourcePlanes[j] + sourceStart, weights, count, offset );
      }
   }

   // One channel of a white run: u the current value, s the source value,
   // both as doubles; the sample becomes max(u, min(1, (1 − w)·s + k·w)),
   // written in T. 1 − w and k·w are formed anew for each channel: cheaper
   // than keeping them in memory, and the same values. Painted in blocks
   // (SampleLoops.h): the source sample of a pixel is the target's own or
   // lies in another image, so each result depends on its own index only.
   SAMPLE_LOOP_CLONES void BlendWhiteRun( target_sample* target, const source_sample* source,
                                          const float* weights, int count, double gain ) const
   {
      ForEachSampleBlock(
         count,
         [&]( int i, auto lanes ) {
            constexpr int L = decltype( lanes )::value;
            const RealLanes<L> w = WidenLanes<L>( weights + i );
            return BlendWhitePrepared<keepCurrentOnNaN>( m_readTarget.template Lanes<L>( target + i ),
                                                         m_readSource.template Lanes<L>( source + i ), 1.0 - w,
                                                         gain * w );
         },
         [&]( int i, const auto& painted ) { WriteLanes<T>( target + i, painted ); } );
   }

   // One channel of a black run: the sample becomes min(u, max(0, (1 − w)·s − d)),
   // written in T.
   SAMPLE_LOOP_CLONES void BlendBlackRun( target_sample* target, const source_sample* source,
                                          const float* weights, int count, double offset ) const
   {
      ForEachSampleBlock(
         count,
         [&]( int i, auto lanes ) {
            constexpr int L = decltype( lanes )::value;
            return BlendBlackPrepared( m_readTarget.template Lanes<L>( target + i ),
                                       m_readSource.template Lanes<L>( source + i ),
                                       1.0 - WidenLanes<L>( weights + i ), offset );
         },
         [&]( int i, const auto& painted ) { WriteLanes<T>( target + i, painted ); } );
   }

   // Requests the samples that window row ahead will paint: its columns from
   // the first to the last weight that is neither 0 nor NaN, in every
   // painted channel of target and source.
   void PrefetchRow( const DabWindow& window, int ahead, const KernelRuns& runs ) const
   {
      const auto [begin, end] = runs.PaintedSpan( window, ahead );
      if ( begin == end )
         return;
      const size_t targetStart = size_t( window.top + ahead ) * m_targetWidth + size_t( window.left + begin );
      const size_t sourceStart = SourceIndex( window.left + begin, window.top + ahead );
      const size_t count = size_t( end - begin );
      for ( const target_sample* plane : m_targetPlanes )
         PrefetchSpan( plane + targetStart, count * sizeof( target_sample ) );
      for ( const source_sample* plane : m_sourcePlanes )
         PrefetchSpan( plane + sourceStart, count * sizeof( source_sample ) );
   }


   std::vector<target_sample*> m_targetPlanes;
   std::vector<const source_sample*> m_sourcePlanes;
   size_t m_targetWidth;
   size_t m_sourceWidth;
   int m_sourceOriginX;
   int m_sourceOriginY;
   SampleReader<T> m_readTarget;
   SampleReader<S> m_readSource;
   DirectBlendTerms m_terms;
   target_sample m_fullStrength;
};

// The kinds of the direct painter's runs: the classes of its pixels for
// one brush.
class DirectRunKinds
{
public:
   explicit DirectRunKinds( const BrushSettings& settings )
      : m_classify( DirectBlendTerms::FromSoftness( settings.softness ), settings.color != 0 )
   {
   }

   int operator()( float w ) const { return int( m_classify( w ) ); }

private:
   DirectPixelClassifier m_classify;
};

// The pixels a direct dab may paint: those that target and source both
// have.
template <class T, class S>
IndexRect DirectBounds( const pcl::GenericImage<T>& target, const DirectSource<S>& source )
{
   if ( target.IsEmpty() || source.pixels.IsEmpty() )
      return IndexRect();
   return { std::max( 0, source.originX ), std::max( 0, source.originY ),
            std::min<int64_t>( target.Width(), int64_t( source.originX ) + source.pixels.Width() ),
            std::min<int64_t>( target.Height(), int64_t( source.originY ) + source.pixels.Height() ) };
}

} // namespace detail

// Dabs of one brush on one target from one source, unscaled, without a
// mask: the channel plan, the kernel for the unscaled size (DabKernel.h),
// the target made unique once per painted channel (also when no dab
// reaches it), and, when target and source have pixels in common, the
// walk, all fixed at construction. Then, for each dab, its window clipped
// to the pixels that target and source both have, painted whole or in
// bands of rows from any threads at once. The kernel stays valid while no
// other brush is acquired.
template <class T, class S>
class DirectDabs
{
public:
   DirectDabs( pcl::GenericImage<T>& target, const DirectSource<S>& source, const BrushSettings& settings )
      : m_plan( DirectChannelPlan::Of( target, source.pixels ) ),
        m_white( settings.color != 0 ),
        m_kernel( settings, m_white ? KernelRunsKind::directWhite : KernelRunsKind::directBlack,
                  detail::DirectRunKinds( settings ), detail::DirectBounds( target, source ) )
   {
      for ( int j = 0; j < m_plan.paintedChannels; ++j )
         target.EnsureUnique();
      if ( !m_kernel.PaintsNothing() )
         m_walk.emplace( target, source, m_plan, settings );
   }

   int Channels() const { return m_plan.paintedChannels; }

   // Whether dabs are painted one at a time, each right after its Window().
   bool PaintsOneAtATime() const { return m_kernel.IsPreparedPerDab(); }

   // The window of the dab at position; empty when it paints nothing.
   DabWindow Window( const SequenceEntry& position ) { return m_kernel.Window( position ); }

   // Paints a window of Window() or a band of its rows.
   void Paint( const DabWindow& window ) const
   {
      if ( m_white )
         m_walk->template Paint<true>( window, m_kernel.Runs() );
      else
         m_walk->template Paint<false>( window, m_kernel.Runs() );
   }

private:
   DirectChannelPlan m_plan;
   bool m_white;
   DabKernel<detail::DirectRunKinds> m_kernel;
   std::optional<detail::DirectDabWalk<T, S>> m_walk;
};

// One dab, and one status-monitor step once it is painted (which raises
// ProcessAborted after a user abort).
template <class T, class S>
void PaintDabDirect( pcl::GenericImage<T>& target, const DirectSource<S>& source, const BrushSettings& settings,
                     const SequenceEntry& position )
{
   DirectDabs<T, S> dabs( target, source, settings );
   PaintDabAt( dabs, position );
   ++target.Status();
}

template <class T, class S>
void PaintDabDirect( pcl::GenericImage<T>& target, const pcl::GenericImage<S>& source,
                     const BrushSettings& settings, const SequenceEntry& position )
{
   PaintDabDirect( target, DirectSource<S>{ source }, settings, position );
}
