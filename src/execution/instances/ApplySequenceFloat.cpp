/*
 * Instantiates the sequence replay for single-precision floating-point target images.
 */
#include "execution/SequenceReplayImpl.h"

template void ApplySequence<pcl::FloatPixelTraits>( pcl::GenericImage<pcl::FloatPixelTraits>&, const pcl::ImageVariant&, bool,
                                       const CorvaneInstance& );
