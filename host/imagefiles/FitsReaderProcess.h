#pragma once

#include "imagefiles/FitsImageFile.h"

#include "platform/ImageVariant.h"

#include <string>

namespace corvane_host
{

// The program started to read FITS files: corvane-host itself. Its main sets
// "/proc/self/exe" (the very program running, even once its file has been
// replaced); a program that links the host's code but is not corvane-host
// (a test, a benchmark) sets the built corvane-host.
void SetFitsReaderProgram( const std::string& path );

// Decodes the first image of the open FITS file in a child process started
// for it (see FitsReaderProtocol for its limits), which hands the samples
// back in shared memory that the image then holds, without a copy. A child
// that fails to read the file gives its error unchanged; one that dies by a
// signal, passes its limits or time, or replies out of turn gives
// "Cannot read FITS file 'PATH': damaged or unreadable data (CAUSE)." The
// child is ended and reaped before this returns, whatever happens; when
// `waiting` asks for it (see ReadFitsImage), with pcl::ProcessAborted.
pcl::ImageVariant ReadFitsImageInChild( int descriptor, const std::string& path, const FitsReadWaiting& waiting );

} // namespace corvane_host
