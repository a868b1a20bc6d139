#pragma once

#include <cstdint>
#include <string>

namespace corvane_host
{

// The FITS library reads the header of every HDU it moves to or past (to
// count a file's HDUs), and the compression keywords of a tile-compressed
// image with it; it divides by some of them (a tile size or a Rice block size
// of 0 kills the process), allocates a tile of the size they give, and
// overruns its own buffers on a few others. So before the library moves
// anywhere, this walks the file's HDUs as the library does (see
// WalkFitsHdus) and checks each header it reaches:
//
// - a tile-compressed image (a binary table whose ZIMAGE says T): ZBITPIX a
//   valid BITPIX, ZNAXIS from 1 to the library's most axes, each ZNAXISn and
//   ZTILEn positive, a tile of no more samples than four times the image (or
//   a small spare, for a small image), as many table rows as tiles, a
//   compression type the library knows and, for Rice, a positive block size
//   (ZVAL1). Its keywords are read as leniently as the library may read them
//   (in any case, after "HIERARCH "), and one given twice with different
//   values is damage too;
// - any HDU: no more than the library's 99 axes, and no ZVAL2, ZDITHER0,
//   ZBLANK or BLANK value longer than 28 characters (quotes included), which
//   overruns the library's buffer for the number, whatever the value.
//
// Where the walk loses its way on a size beyond 64 bits (the library wraps
// it and may land on any block), every block that begins a header is checked
// instead. Empty when the headers are sound, else what is wrong with them,
// as the end of a sentence ("damaged compressed image data.").
std::string FitsHeaderFault( int descriptor, int64_t fileSize );

} // namespace corvane_host
