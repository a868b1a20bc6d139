#pragma once

// The dab entry's typed steps: PaintDabOnTarget<T> resolves the source's
// sample type, PaintDab<T,S> the mask's, and the general painter does the
// rest at unit scale. The instances for each target type are made in one
// translation unit of their own (painting/instances/).

#include "painting/DabPainter.h"
#include "painting/GeneralPainter.h"
#include "platform/ImageVariant.h"

template <class T, class S>
void PaintDab( pcl::GenericImage<T>& target, const pcl::GenericImage<S>& source, const pcl::ImageVariant& mask,
               bool maskInverted, const BrushSettings& settings, const SequenceEntry& position,
               const DabOffset& offset )
{
   const DabScale unitScale;
   if ( mask.IsImage() )
   {
      // A mask image of no known sample type paints nothing.
      pcl::DispatchImage( mask, [&]<class M>( const pcl::GenericImage<M>& maskImage ) {
         PaintDabGeneral<T, S, M>( target, source, maskImage, maskInverted, settings, position, offset, unitScale );
      } );
      return;
   }
   // No mask: an empty image of the target's own type stands for it.
   const pcl::GenericImage<T> noMask;
   PaintDabGeneral<T, S, T>( target, source, noMask, maskInverted, settings, position, offset, unitScale );
}

// Paints one unscaled dab on a target of type T from a source of any type;
// a source handle of no known type (or without an image) paints nothing.
template <class T>
void PaintDabOnTarget( pcl::GenericImage<T>& target, const pcl::ImageVariant& source, const pcl::ImageVariant& mask,
                       bool maskInverted, const BrushSettings& settings, const SequenceEntry& position,
                       const DabOffset& offset )
{
   pcl::DispatchImage( source, [&]<class S>( const pcl::GenericImage<S>& sourceImage ) {
      PaintDab<T, S>( target, sourceImage, mask, maskInverted, settings, position, offset );
   } );
}

// Made in painting/instances/PaintDab<Type>.cpp, one target type each.
extern template void PaintDabOnTarget<pcl::ComplexPixelTraits>( pcl::GenericImage<pcl::ComplexPixelTraits>&,
   const pcl::ImageVariant&, const pcl::ImageVariant&, bool, const BrushSettings&, const SequenceEntry&,
   const DabOffset& );
extern template void PaintDabOnTarget<pcl::DComplexPixelTraits>( pcl::GenericImage<pcl::DComplexPixelTraits>&,
   const pcl::ImageVariant&, const pcl::ImageVariant&, bool, const BrushSettings&, const SequenceEntry&,
   const DabOffset& );
extern template void PaintDabOnTarget<pcl::FloatPixelTraits>( pcl::GenericImage<pcl::FloatPixelTraits>&,
   const pcl::ImageVariant&, const pcl::ImageVariant&, bool, const BrushSettings&, const SequenceEntry&,
   const DabOffset& );
extern template void PaintDabOnTarget<pcl::DoublePixelTraits>( pcl::GenericImage<pcl::DoublePixelTraits>&,
   const pcl::ImageVariant&, const pcl::ImageVariant&, bool, const BrushSettings&, const SequenceEntry&,
   const DabOffset& );
extern template void PaintDabOnTarget<pcl::UInt8PixelTraits>( pcl::GenericImage<pcl::UInt8PixelTraits>&,
   const pcl::ImageVariant&, const pcl::ImageVariant&, bool, const BrushSettings&, const SequenceEntry&,
   const DabOffset& );
extern template void PaintDabOnTarget<pcl::UInt16PixelTraits>( pcl::GenericImage<pcl::UInt16PixelTraits>&,
   const pcl::ImageVariant&, const pcl::ImageVariant&, bool, const BrushSettings&, const SequenceEntry&,
   const DabOffset& );
extern template void PaintDabOnTarget<pcl::UInt32PixelTraits>( pcl::GenericImage<pcl::UInt32PixelTraits>&,
   const pcl::ImageVariant&, const pcl::ImageVariant&, bool, const BrushSettings&, const SequenceEntry&,
   const DabOffset& );
