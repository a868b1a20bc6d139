#include "painting/PaintDab.h"

// Every dab painter of Complex targets: the 7 typed entries, 49 general and 7 direct painters.
template void PaintDabOnTarget<pcl::ComplexPixelTraits>( pcl::GenericImage<pcl::ComplexPixelTraits>&,
   const pcl::ImageVariant&, const pcl::ImageVariant&, bool, const BrushSettings&, const SequenceEntry&,
   const DabOffset& );
