#pragma once

#include "platform/ImageVariant.h"

#include <cstddef>
#include <cstdlib>
#include <functional>
#include <memory>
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
// The checks of the path and of the compressed headers run here; the
// decoding runs in another process (see FitsReaderProcess), so that a fault
// of the FITS library on a damaged file (a crash, a hang, runaway memory)
// ends as a read error of that file: "Cannot read FITS file 'PATH': damaged
// or unreadable data." with its cause.
//
// While the file is decoded, `waiting` (when given) is called about ten times a
// second: a GUI handles its events there. When it returns true the worker is
// ended and the read fails with pcl::ProcessAborted.
using FitsReadWaiting = std::function<bool()>;
pcl::ImageVariant ReadFitsImage( const std::string& path, const FitsReadWaiting& waiting = {} );

// The sample encoding (its BITPIX) and geometry of a FITS image about to be
// decoded, and the samples of its largest tile (0 when not compressed).
struct FitsImageShape
{
   int bitpix = 0;
   long width = 0;
   long height = 0;
   long planes = 0;
   long tileSamples = 0;

   std::size_t Bytes() const { return std::size_t( std::abs( bitpix ) / 8 ) * width * height * planes; }
};

// Memory for the samples of an image of that shape, plane after plane;
// throws std::bad_alloc when it cannot be had.
using FitsPixelMemory = std::function<std::shared_ptr<void>( const FitsImageShape& )>;

// Decodes the first image of the open FITS file descriptor in this process,
// with the FITS library: the reader's workers' work, and the reference the
// benchmarks measure it against. Its samples go into the memory `memory`
// gives (adopted by the image), or into memory of its own without it.
pcl::ImageVariant DecodeFitsImage( int descriptor, const std::string& path, const FitsPixelMemory& memory = {} );

// The image of that shape whose samples are at memory (adopted).
pcl::ImageVariant AdoptedFitsImage( const FitsImageShape& shape, std::shared_ptr<void> memory );

// True when bitpix is the BITPIX of an encoding read.
bool IsReadFitsEncoding( int bitpix );

// Writes an image of a real sample type in the same encoding into the output
// file, then commits it (see AtomicFile: a failure never leaves a partial or
// clobbered file).
void WriteFitsImage( const pcl::ImageVariant& image, AtomicFile& output );

// The same into a new output file for path.
void WriteFitsImage( const pcl::ImageVariant& image, const std::string& path );

} // namespace corvane_host
