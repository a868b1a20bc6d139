#pragma once

#include "imagefiles/reading/ImageShape.h"

#include "platform/ImageVariant.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace corvane_host
{

// Memory for the samples of an image of that shape, plane after plane;
// throws std::bad_alloc when it cannot be had.
using FitsPixelMemory = std::function<std::shared_ptr<void>( const FitsImageShape& )>;

// Decodes the first image of the open FITS file descriptor in this process:
// the worker's work (see WorkerMain), and the reference the benchmarks
// measure it against. It checks the headers (see WorkerHeaderChecks), finds
// the first image, checks its size against the file, its DATASUM and its
// tiles, then decodes it with the FITS library in steps, into the memory
// `memory` gives (adopted by the image), or into memory of its own without
// it. Every check is one pass over the file, in memory that does not grow
// with it. Throws pcl::Error naming the path for a file it does not read.
// `fileSize` is the file's size in bytes.
pcl::ImageVariant DecodeFitsImage( int descriptor, int64_t fileSize, const std::string& path,
                                   const FitsPixelMemory& memory = {} );

} // namespace corvane_host
