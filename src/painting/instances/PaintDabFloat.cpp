#include "painting/PaintDab.h"

// Every dab painter of Float targets: the 7 typed entries, 49 general and 7 direct painters.
template void PaintDabOnTarget<pcl::FloatPixelTraits>( pcl::GenericImage<pcl::FloatPixelTraits>&,
   const pcl::ImageVariant&, const pcl::ImageVariant&, bool, const BrushSettings&, const SequenceEntry&,
   const DabOffset& );
