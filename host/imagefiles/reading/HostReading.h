#pragma once

#include "imagefiles/FitsImageFile.h"

#include "platform/ImageVariant.h"

#include <cstdint>
#include <string>

namespace corvane_host
{

// Decodes the first image of the open FITS file in a worker of the reader
// process (see HostReadJob, and ReadingProtocol for its limits), which
// hands the samples back in shared memory that the image then holds, without
// a copy. A worker that fails to read the file gives its error unchanged; one
// that dies by a signal, passes its limits or time, or replies out of turn
// gives "Cannot read FITS file 'PATH': damaged or unreadable data (CAUSE)."
// The worker is ended and reaped before this returns, whatever happens; when
// `waiting` asks for it (see ReadFitsImage), with pcl::ProcessAborted.
// `fileBytes` is the file's size.
pcl::ImageVariant ReadFitsImageInWorker( int descriptor, int64_t fileBytes, const std::string& path,
                                         const FitsReadWaiting& waiting );

} // namespace corvane_host
