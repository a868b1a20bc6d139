/*
 * Instantiates the sequence replay for double-precision real target images.
 */
#include "execution/SequenceReplayImpl.h"

template void ApplySequence<pcl::DoublePixelTraits>( pcl::GenericImage<pcl::DoublePixelTraits>&, const pcl::ImageVariant&, bool,
                                       const CorvaneInstance& );
