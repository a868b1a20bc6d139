#include "painting/PaintDab.h"

// Every dab painter of UInt16 targets: the 7 typed entries, 49 general and 7 direct painters.
template void PaintDabOnTarget<pcl::UInt16PixelTraits>( pcl::GenericImage<pcl::UInt16PixelTraits>&,
   const pcl::ImageVariant&, const pcl::ImageVariant&, bool, const BrushSettings&, const SequenceEntry&,
   const DabOffset& );
