/*
 * Instantiates the sequence replay for double-precision complex target images.
 */
#include "execution/SequenceReplayImpl.h"

template void ApplySequence<pcl::DComplexPixelTraits>( pcl::GenericImage<pcl::DComplexPixelTraits>&, const pcl::ImageVariant&, bool,
                                       const CorvaneInstance& );
