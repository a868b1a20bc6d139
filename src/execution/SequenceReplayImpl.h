#pragma once

// Definitions of the replay templates; included by the one translation unit
// per target sample type that instantiates them.

#include "execution/SequenceReplay.h"
#include "module/CorvaneInstance.h"
#include "painting/GeneralPainter.h"
#include "painting/PaintingThreads.h"
#include "platform/Error.h"

#include <algorithm>
#include <span>

namespace detail
{

// Target size over the recorded size when the instance carries one (both
// at least 1), else 1.
template <class T>
DabScale ReplayScale( const pcl::GenericImage<T>& target, const CorvaneInstance& instance )
{
   if ( instance.referenceWidth > 0 && instance.referenceHeight > 0 )
   {
      const double sx = double( target.Width() ) / double( instance.referenceWidth );
      const double sy = double( target.Height() ) / double( instance.referenceHeight );
      return { sx, sy, sx, sy };
   }
   return {};
}

// The run's offset: its first dab minus its stroke's anchor. It is handed to
// the run and changes no pixel; computed with wrap-around so that extreme
// stored coordinates cannot overflow.
inline DabOffset RunOffset( const SequenceEntry& first, const BrushAction& action )
{
   return { int32_t( uint32_t( first.x ) - uint32_t( action.anchorX ) ),
            int32_t( uint32_t( first.y ) - uint32_t( action.anchorY ) ) };
}

template <class T, class M>
void ReplaySequence( pcl::GenericImage<T>& target, const pcl::GenericImage<M>& mask, bool maskInverted,
                     const CorvaneInstance& instance )
{
   // Runs are painted in bands of rows on all the process's processors,
   // unless the caller chose the threads.
   PaintingThreads* chosen = PaintingThreadsScope::Current();
   const PaintingThreadsScope threads( chosen != nullptr ? *chosen : PaintingThreads::Shared() );
   const DabScale scale = ReplayScale( target, instance );
   const auto& sequence = instance.sequence;
   const auto& actions = instance.actions;
   RunSnapshot<T> snapshot( target );
   for ( size_t row = 0; row < sequence.Length(); )
   {
      const uint32_t index = sequence[row].actionIndex;
      if ( index >= actions.Length() )
         throw pcl::Error( "Invalid sequence index" );
      const DabOffset offset = RunOffset( sequence[row], actions[index] );
      row = ApplySequenceRun<T, M>( target, mask, maskInverted, row, offset, scale, instance, snapshot );
   }
}

// Most dabs painted between two status reports: a long run is painted in
// parts of this many dabs, so that progress and a user abort are heard
// within each part.
inline constexpr size_t dabsPerReport = 32;

// Paints the dabs at the positions, in order, with dabs, part after part,
// and steps the target's monitor once per dab when its part is painted
// (which raises ProcessAborted after a user abort). Dabs painted one at a
// time, each large, are reported one by one.
template <class T, class Dabs>
void PaintRunDabs( pcl::GenericImage<T>& target, Dabs& dabs, std::span<const SequenceEntry> positions )
{
   const size_t perReport = dabs.PaintsOneAtATime() ? 1 : dabsPerReport;
   for ( size_t first = 0; first < positions.size(); first += perReport )
   {
      const auto part = positions.subspan( first, std::min( perReport, positions.size() - first ) );
      PaintDabsAt( dabs, part );
      for ( size_t dab = 0; dab < part.size(); ++dab )
         ++target.Status();
   }
}

} // namespace detail

template <class T, class M>
size_t ApplySequenceRun( pcl::GenericImage<T>& target, const pcl::GenericImage<M>& mask, bool maskInverted,
                         size_t firstRow, const DabOffset& /*offset*/, const DabScale& scale,
                         const CorvaneInstance& instance, RunSnapshot<T>& snapshot )
{
   const auto& sequence = instance.sequence;
   const uint32_t index = sequence[firstRow].actionIndex;
   size_t end = firstRow + 1;
   while ( end < sequence.Length() && sequence[end].actionIndex == index )
      ++end;
   const std::span<const SequenceEntry> dabs( &sequence[firstRow], end - firstRow );
   const BrushSettings& settings = instance.actions[index].settings;

   // All the dabs of a run have one brush, scale and mask, so one painter
   // serves them all. Only unscaled dabs without a mask (the direct
   // painter's) read a source: for a translucent brush the target as it was
   // before the run, the part of it that the snapshot keeps, else the target
   // itself.
   if ( IsDirectDab( scale, mask ) )
   {
      const DirectSource<T> source =
         settings.opacity < 1.0f ? snapshot.Capture( dabs, settings.size ) : DirectSource<T>{ target };
      DirectDabs<T, T> painter( target, source, settings );
      detail::PaintRunDabs( target, painter, dabs );
   }
   else
   {
      GeneralDabs<T, M> painter( target, mask, maskInverted, settings, scale );
      detail::PaintRunDabs( target, painter, dabs );
   }
   return end;
}

template <class T>
void ApplySequenceMasked( pcl::GenericImage<T>& target, const pcl::GenericImage<T>& mask, bool maskInverted,
                          const CorvaneInstance& instance )
{
   detail::ReplaySequence<T, T>( target, mask, maskInverted, instance );
}

template <class T>
void ApplySequence( pcl::GenericImage<T>& target, const pcl::ImageVariant& mask, bool maskInverted,
                    const CorvaneInstance& instance )
{
   if ( !mask.IsImage() )
   {
      const pcl::GenericImage<T> noMask;
      ApplySequenceMasked<T>( target, noMask, maskInverted, instance );
      return;
   }
   pcl::DispatchImage( mask, [&]<class M>( const pcl::GenericImage<M>& typedMask ) {
      if constexpr ( std::is_same_v<M, T> )
         ApplySequenceMasked<T>( target, typedMask, maskInverted, instance );
      else
         detail::ReplaySequence<T, M>( target, typedMask, maskInverted, instance );
   } );
}
