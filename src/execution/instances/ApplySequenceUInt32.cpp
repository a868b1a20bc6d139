/*
 * Instantiates the sequence replay for 32-bit unsigned integer target images.
 */
#include "execution/SequenceReplayImpl.h"

template void ApplySequence<pcl::UInt32PixelTraits>( pcl::GenericImage<pcl::UInt32PixelTraits>&, const pcl::ImageVariant&, bool,
                                       const CorvaneInstance& );
