#pragma once

// Definitions of the replay templates; included by the one translation unit
// per target sample type that instantiates them.

#include "execution/SequenceReplay.h"
#include "module/CorvaneInstance.h"
#include "painting/GeneralPainter.h"
#include "painting/PaintingThreads.h"
#include "platform/Error.h"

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

// The run's offset: its first dab minus its stroke's anchor. It reaches every
// painter of the run and changes no pixel; computed with wrap-around so that
// extreme stored coordinates cannot overflow.
inline DabOffset RunOffset( const SequenceEntry& first, const BrushAction& action )
{
   return { int32_t( uint32_t( first.x ) - uint32_t( action.anchorX ) ),
            int32_t( uint32_t( first.y ) - uint32_t( action.anchorY ) ) };
}

template <class T, class M>
void ReplaySequence( pcl::GenericImage<T>& target, const pcl::GenericImage<M>& mask, bool maskInverted,
                     const CorvaneInstance& instance )
{
   // Large dabs are painted on all the process's processors, unless the
   // caller chose the threads.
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

} // namespace detail

template <class T, class M>
size_t ApplySequenceRun( pcl::GenericImage<T>& target, const pcl::GenericImage<M>& mask, bool maskInverted,
                         size_t firstRow, const DabOffset& offset, const DabScale& scale,
                         const CorvaneInstance& instance, RunSnapshot<T>& snapshot )
{
   const auto& sequence = instance.sequence;
   const uint32_t index = sequence[firstRow].actionIndex;
   size_t end = firstRow + 1;
   while ( end < sequence.Length() && sequence[end].actionIndex == index )
      ++end;
   const std::span<const SequenceEntry> dabs( &sequence[firstRow], end - firstRow );
   const BrushSettings& settings = instance.actions[index].settings;

   // Only dabs that the general painter hands to the direct painter read
   // their source. For a translucent brush that source is the target as it
   // was before the run: the run hands those dabs to the direct painter
   // itself, with the part of the snapshot they read.
   if ( settings.opacity < 1.0f && IsDirectDab( scale, mask ) )
   {
      const DirectSource<T> source = snapshot.Capture( dabs, settings.size );
      for ( const SequenceEntry& dab : dabs )
         PaintDabDirect( target, source, settings, dab );
   }
   else
      for ( const SequenceEntry& dab : dabs )
         PaintDabGeneral<T, T, M>( target, target, mask, maskInverted, settings, dab, offset, scale );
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
