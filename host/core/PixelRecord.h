#pragma once

#include "platform/ImageVariant.h"

namespace corvane_host
{

// A private copy of an image's pixels (geometry, channels, colour space and
// every sample), independent of the image it was taken from: what the host
// keeps to undo a process, so an undo never depends on how the process wrote.
class PixelRecord
{
public:
   static PixelRecord Of( const pcl::AbstractImage& image );

   // Exchanges the recorded pixels with the image's: the image shows the
   // record, the record keeps what the image showed. Pixel data changes hands
   // without copying; the image keeps its own status monitor. Throws
   // pcl::Error when the image has another sample type.
   void SwapWith( pcl::AbstractImage& image );

private:
   explicit PixelRecord( pcl::ImageVariant pixels ) : m_pixels( std::move( pixels ) ) {}

   pcl::ImageVariant m_pixels;
};

} // namespace corvane_host
