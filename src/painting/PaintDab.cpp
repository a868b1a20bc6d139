#include "painting/PaintDab.h"

// Resolves the target's sample type and hands over to the typed step, which
// resolves the source's. A target handle of no known type paints nothing.
void PaintDab( pcl::ImageVariant& target, const pcl::ImageVariant& source, const pcl::ImageVariant& mask,
               bool maskInverted, const BrushSettings& settings, const SequenceEntry& position,
               const DabOffset& offset )
{
   pcl::DispatchImage( target, [&]<class T>( pcl::GenericImage<T>& targetImage ) {
      PaintDabOnTarget<T>( targetImage, source, mask, maskInverted, settings, position, offset );
   } );
}
