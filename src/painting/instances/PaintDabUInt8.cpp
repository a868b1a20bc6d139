#include "painting/PaintDab.h"

// Every dab painter of UInt8 targets: the 7 typed entries, 49 general and 7 direct painters.
template void PaintDabOnTarget<pcl::UInt8PixelTraits>( pcl::GenericImage<pcl::UInt8PixelTraits>&,
   const pcl::ImageVariant&, const pcl::ImageVariant&, bool, const BrushSettings&, const SequenceEntry&,
   const DabOffset& );
