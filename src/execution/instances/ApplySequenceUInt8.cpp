/*
 * Instantiates the sequence replay for 8-bit unsigned integer target images.
 */
#include "execution/SequenceReplayImpl.h"

template void ApplySequence<pcl::UInt8PixelTraits>( pcl::GenericImage<pcl::UInt8PixelTraits>&, const pcl::ImageVariant&, bool,
                                       const CorvaneInstance& );
