#pragma once

#include <fitsio.h>

#include <cstdint>
#include <string>

namespace corvane_host
{

// A FITS file may carry, in each HDU's header, the checksum of that HDU's
// data unit (DATASUM: the ones' complement sum of its 32-bit big-endian
// words, padding included, in decimal). This sums the data unit of the
// file's current HDU from the open descriptor, in one pass, and refuses a
// mismatch as damaged data: "Cannot read FITS file 'NAME': damaged or
// unreadable data (its data does not match its DATASUM)." An HDU without a
// DATASUM is not checked, nor the header's own CHECKSUM: a header edited
// after writing leaves its data sound. For a compressed image the current
// HDU is its table, heap included.
void RefuseDataSumMismatch( fitsfile* file, int descriptor, int64_t fileSize, const std::string& path );

} // namespace corvane_host
