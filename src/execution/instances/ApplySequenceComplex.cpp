/*
 * Instantiates the sequence replay for complex target images.
 */
#include "execution/SequenceReplayImpl.h"

template void ApplySequence<pcl::ComplexPixelTraits>( pcl::GenericImage<pcl::ComplexPixelTraits>&, const pcl::ImageVariant&, bool,
                                       const CorvaneInstance& );
