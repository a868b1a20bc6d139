#pragma once

#include <cstdint>
#include <span>

namespace corvane_host
{

// Rice coding of a tile of integer samples, as the tiled-image convention
// of FITS has it: the first sample as it is (1, 2 or 4 big-endian bytes),
// then for each block of blockSize samples a code of 3, 4 or 5 bits. Code 0
// says every difference in the block is zero; the highest code used (7, 15
// or 26) says the differences follow as plain 8, 16 or 32-bit numbers; any
// other code k says each difference is a run of zero bits ended by a one bit,
// then k - 1 further bits.
//
// The FITS library decodes a tile as far as its code says, without looking
// where the tile's bytes end, so a damaged tile makes it read past them
// (codes that promise long runs or many bits). This walks the code as the
// library's decoder reads it, never beyond the data: true when decoding the
// tile's samples needs no more bytes than it has and uses only codes a coder
// writes. Other byte counts than 1 and 2 are decoded as 4, as the library does.
bool RiceCodeFitsTile( std::span<const uint8_t> tile, long samples, int blockSize, int bytesPerSample );

} // namespace corvane_host
