#pragma once

#include <cstdint>
#include <span>

namespace corvane_host
{

// PLIO coding of a tile of integer samples (IRAF's line lists), as the
// tiled-image convention of FITS has it: 16-bit words, a header of 7 (the
// words of the list at index 3 and 4, low 15 bits first; the header's own
// length at index 1), then one instruction a word: its top 4 bits an opcode,
// its low 12 bits a count or a value. Opcodes 0, 4 and 5 pass a run of
// samples (zeros, the current value, zeros ended by the value), 1 sets the
// value from this word and the next, 2 and 3 add to it or take from it, 6
// and 7 do so and pass one sample. An older layout keeps the list's length
// in word 0 and starts at word 3; its word 2 is then positive.
//
// The FITS library decodes a tile as far as its header says, without looking
// where the tile's words end, and reads the word after an opcode 1 whatever
// follows. This walks the list as the library's decoder reads it, never
// beyond the tile: true when the list lies within the tile's words, holds
// only instructions a coder writes, and covers the tile's samples.
bool PlioCodeFitsTile( std::span<const int16_t> tile, long samples );

} // namespace corvane_host
