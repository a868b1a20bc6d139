#pragma once

#include "platform/ImageVariant.h"

#include <functional>
#include <string>

namespace corvane_host
{

class AtomicFile;

// Reads the first image of a FITS file (an array in the primary HDU or an
// extension, or an image compressed in tiles): BITPIX 8 as unsigned 8-bit, 16 with BZERO 32768 as
// unsigned 16-bit, 32 with BZERO 2147483648 as unsigned 32-bit, −32 and −64
// as 32 and 64-bit float. A 2-D image is grey; a third axis of n planes is
// grey (1), grey plus alpha (2), RGB (3) or RGB plus n − 3 alpha channels.
// Anything else is refused with a pcl::Error that names the file: a path that
// is not a regular file, a file without an image (saying what it holds), a
// header that claims more data than the file holds, an image too large for
// the memory.
//
// Only the path is checked here (a regular file, opened once); every look at
// the file's contents, the checks and the decoding, runs in a worker process
// (see reading/HostReading), so that a fault of the FITS library on a damaged
// file (a crash, a hang, runaway memory) ends as a read error of that file:
// "Cannot read FITS file 'PATH': damaged or unreadable data." with its cause.
//
// While the file is decoded, `waiting` (when given) is called about ten times a
// second: a GUI handles its events there. When it returns true the worker is
// ended and the read fails with pcl::ProcessAborted.
using FitsReadWaiting = std::function<bool()>;
pcl::ImageVariant ReadFitsImage( const std::string& path, const FitsReadWaiting& waiting = {} );

// Writes an image of a real sample type in the same encoding into the output
// file, then commits it (see AtomicFile: a failure never leaves a partial or
// clobbered file).
void WriteFitsImage( const pcl::ImageVariant& image, AtomicFile& output );

// The same into a new output file for path.
void WriteFitsImage( const pcl::ImageVariant& image, const std::string& path );

} // namespace corvane_host
