#pragma once

namespace corvane_host
{

// The FITS library reads the compression keywords of a tile-compressed image
// as soon as it moves to its HDU, or past it to count a file's HDUs, and
// divides by some of them: a tile size or a Rice block size of 0 kills the
// process, and a huge tile size makes it allocate beyond reason. So before
// the library moves anywhere, this reads the header cards of every HDU from
// the open descriptor itself (2880-byte blocks of 80-character cards, from
// one header to the next by the size of each HDU's data) and checks every
// tile-compressed image (ZIMAGE = T): ZBITPIX a valid BITPIX, ZNAXIS from 1
// to the library's most axes, each ZNAXISn and ZTILEn positive, a tile of
// no more samples than the image (or than a small spare, for a small image),
// as many table rows as tiles, a compression type the library knows and, for
// Rice, a positive block size (ZVAL1). False when one is damaged.
//
// The cards are read as leniently as the library reads them (keywords in
// any case, an equals sign anywhere), and a compression keyword given twice
// with different values is damage too: the library may read either. Where
// the walk ends (no next header, or data beyond the end of the file), the
// library's count ends too; where it cannot follow the sizes of an HDU's
// data (not numbers, or beyond 64 bits, which the library wraps), every
// block that begins a header is checked instead. Reads never go past the
// end of the file, and every step moves at least one block forward.
bool CompressedHeadersSound( int descriptor );

} // namespace corvane_host
