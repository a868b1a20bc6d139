#include "painting/PaintDab.h"

// Every dab painter of Double targets: the 7 typed entries, 49 general and 7 direct painters.
template void PaintDabOnTarget<pcl::DoublePixelTraits>( pcl::GenericImage<pcl::DoublePixelTraits>&,
   const pcl::ImageVariant&, const pcl::ImageVariant&, bool, const BrushSettings&, const SequenceEntry&,
   const DabOffset& );
