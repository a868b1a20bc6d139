#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane_host
{

// A FITS file is written in blocks of 2880 bytes; every header and data unit
// begins one.
constexpr int64_t fitsBlockBytes = 2880;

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

// Every card of one keyword in a header (read leniently, see FitsCard),
// summed up as the checks read them: a header of millions of cards costs no
// more memory than one of a few.
struct FitsKeyword
{
   FitsCard first;                  // its first card
   bool anySaysTrue = false;        // some card's value is T
   bool conflicting = false;        // some card's value differs from the first's
   std::size_t longestValue = 0;    // the longest value as written, quotes included
   // The cards whose keyword is written exactly so (in upper case, not after
   // "HIERARCH "): whether there are any, and the integer of the last one,
   // none when one of them holds no integer.
   bool written = false;
   std::optional<int64_t> lastWrittenInteger;
};

// The header of one HDU as the FITS library (cfitsio) reads it, from its
// first card up to the END card: every card whose keyword is exactly "END",
// so "END X" and "END=" end it, and "end" or "ENDX" do not. Kept are the
// first cards (those the library reads by position) and, summed up, the
// cards of the keywords the walk and the header checks read, in any case and
// order.
struct FitsHeader
{
   int64_t start = 0;      // the offset of its first card
   int64_t dataStart = 0;  // the block after its END card (the end of the file when there is none)
   bool ended = false;     // false when the file ends before an END card
   int64_t cardCount = 0;
   std::vector<FitsCard> cards;  // the first cards
   std::map<std::string, FitsKeyword, std::less<>> keywords;

   bool IsPrimary() const { return start == 0; }
   const FitsCard* At( int index ) const;  // by position, when kept
   const FitsKeyword* Keyword( std::string_view anyCase ) const;  // none when no card has it
};

// A card's value as it stands: a string with its quotes (and the blanks in
// them), anything else up to its comment, blanks around it dropped.
std::string_view RawValueOf( std::string_view valueText );

// A card's value as text: a string without its quotes (a doubled quote read
// as one, blanks around it dropped), anything else up to its comment.
std::string ValueOf( std::string_view valueText );

// An integer value as the library reads one: an optional sign and digits,
// then the end of the value, a blank or a comment; no value at all reads as
// 0. None for anything else (a fraction, an exponent, a string, beyond 64
// bits).
std::optional<int64_t> IntegerOf( std::string_view valueText );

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
// `fileSize` is the file's size in bytes.
bool WalkFitsHdus( int descriptor, int64_t fileSize, const std::function<void( const FitsHeader& )>& visit );

// The offset of each HDU the walk finds, in order, as the library counts
// them: a header without an END card is no HDU.
std::vector<int64_t> FitsHduStarts( int descriptor, int64_t fileSize );

} // namespace corvane_host
