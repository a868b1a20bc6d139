#include "painting/PaintDab.h"

// Every dab painter of DComplex targets: the 7 typed entries, 49 general and 7 direct painters.
template void PaintDabOnTarget<pcl::DComplexPixelTraits>( pcl::GenericImage<pcl::DComplexPixelTraits>&,
   const pcl::ImageVariant&, const pcl::ImageVariant&, bool, const BrushSettings&, const SequenceEntry&,
   const DabOffset& );
