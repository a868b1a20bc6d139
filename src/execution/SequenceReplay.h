#pragma once

// Replaying an instance's "sequence" table on an image: run by run (the
// consecutive rows of one stroke), each row one dab of its stroke's brush,
// scaled to the image when the instance carries the size it was recorded on,
// and weighted by the mask.

#include "execution/RunSnapshot.h"
#include "painting/DabPainter.h"
#include "platform/ImageVariant.h"

#include <cstddef>

class CorvaneInstance;

// The entry, for a target of sample type T: picks the replay for the mask's
// sample type; a mask handle without an image means no mask.
template <class T>
void ApplySequence( pcl::GenericImage<T>& target, const pcl::ImageVariant& mask, bool maskInverted,
                    const CorvaneInstance& instance );

// The replay with a mask of the target's own sample type (an empty image
// stands for no mask).
template <class T>
void ApplySequenceMasked( pcl::GenericImage<T>& target, const pcl::GenericImage<T>& mask, bool maskInverted,
                          const CorvaneInstance& instance );

// Paints the run that starts at firstRow and returns the row after it. Dabs of
// a brush whose opacity is below 1 blend from the target as it was before the
// run, which the snapshot keeps.
template <class T, class M>
size_t ApplySequenceRun( pcl::GenericImage<T>& target, const pcl::GenericImage<M>& mask, bool maskInverted,
                         size_t firstRow, const DabOffset& offset, const DabScale& scale,
                         const CorvaneInstance& instance, RunSnapshot<T>& snapshot );
