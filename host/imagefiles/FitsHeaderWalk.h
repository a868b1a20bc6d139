#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane_host
{

// A card of a FITS header: its keyword as written (the text up to the first
// blank or equals sign), the same read leniently (in upper case, the long
// name after "HIERARCH "), and the text after the card's first equals sign,
// empty when it has none.
struct FitsCard
{
   std::string keyword;
   std::string anyCase;
   std::string valueText;
};

// The header of one HDU as the FITS library (cfitsio) reads it, from its
// first card up to the END card: every card whose keyword is exactly "END",
// so "END X" and "END=" end it, and "end" or "ENDX" do not. Kept are the
// first cards (those the library reads by position) and the cards of the
// keywords the walk and the header checks read, in any case and order.
struct FitsHeader
{
   int64_t start = 0;      // the offset of its first card
   int64_t dataStart = 0;  // the block after its END card (the end of the file when there is none)
   bool ended = false;     // false when the file ends before an END card
   int cardCount = 0;
   std::vector<FitsCard> cards;

   bool IsPrimary() const { return start == 0; }
   const FitsCard* At( int index ) const;  // by position, when kept
};

// A card's value as text: a string without its quotes (a doubled quote read
// as one, blanks around it dropped), anything else up to its comment.
std::string ValueOf( std::string_view valueText );

// An integer value as the library reads one: an optional sign and digits,
// then the end of the value, a blank or a comment; no value at all reads as
// 0. None for anything else (a fraction, an exponent, a string, beyond 64
// bits).
std::optional<int64_t> IntegerOf( const FitsCard& card );

// Whether a BITPIX (or ZBITPIX) is one the library reads: 8, 16, 32, 64,
// -32 or -64.
bool ValidBitpix( std::optional<int64_t> bitpix );

// The header that begins at `start`, as far as the file goes (a last block
// cut short reads as if filled with blanks); none when the file cannot be
// read there or its first card is not the one an HDU begins with (SIMPLE at
// the start of the file, XTENSION after it).
std::optional<FitsHeader> ReadFitsHeader( int descriptor, int64_t start, int64_t fileSize );

// How a header's structure reads: whether the library can read it at all,
// its count of axes, and the bytes of its data, padding excluded (none when
// they pass 64 bits: the library wraps them and may land anywhere).
struct FitsHduSize
{
   bool readable = false;
   int64_t axes = 0;
   std::optional<int64_t> dataBytes;
};
FitsHduSize SizeOf( const FitsHeader& header );

// Walks a file's HDUs as the library counts them, calling `visit` with each
// header in turn. It ends where the library's count ends: a header it cannot
// read, no header where the next one begins, data beyond the end of the file,
// or a size that moves no block forward (the library loops there). False when
// it lost its way on a size beyond 64 bits; every step moves at least one
// block forward, and no read goes past the end of the file.
bool WalkFitsHdus( int descriptor, const std::function<void( const FitsHeader& )>& visit );

// The offset of each HDU the walk finds, in order, as the library counts
// them: a header without an END card is no HDU.
std::vector<int64_t> FitsHduStarts( int descriptor );

} // namespace corvane_host
