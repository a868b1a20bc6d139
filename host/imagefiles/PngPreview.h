#pragma once

#include "platform/ImageVariant.h"

#include <string>

namespace corvane_host
{

// Writes an 8-bit PNG picture of an image's colour channels (grey or RGB):
// samples as reals in [0, 1] (integers over their maximum), clipped, times 255.
void WritePngPreview( const pcl::ImageVariant& image, const std::string& path );

} // namespace corvane_host
