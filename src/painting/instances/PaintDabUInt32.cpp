#include "painting/PaintDab.h"

// Every dab painter of UInt32 targets: the 7 typed entries, 49 general and 7 direct painters.
template void PaintDabOnTarget<pcl::UInt32PixelTraits>( pcl::GenericImage<pcl::UInt32PixelTraits>&,
   const pcl::ImageVariant&, const pcl::ImageVariant&, bool, const BrushSettings&, const SequenceEntry&,
   const DabOffset& );
