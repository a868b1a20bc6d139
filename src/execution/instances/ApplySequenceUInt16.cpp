/*
 * Instantiates the sequence replay for 16-bit unsigned integer target images.
 */
#include "execution/SequenceReplayImpl.h"

template void ApplySequence<pcl::UInt16PixelTraits>( pcl::GenericImage<pcl::UInt16PixelTraits>&, const pcl::ImageVariant&, bool,
                                       const CorvaneInstance& );
