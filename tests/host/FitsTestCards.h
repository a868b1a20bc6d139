#pragma once

// FITS header cards and blocks for tests that write their own files.

#include <cstddef>
#include <string>

namespace fits_test
{

constexpr std::size_t blockBytes = 2880;

// A card of 80 characters holding text, blanks after it.
inline std::string Raw( std::string card )
{
   card.resize( 80, ' ' );
   return card;
}

// A card in the standard form: the keyword in 8 characters, "= ", the value.
inline std::string Card( std::string keyword, const std::string& value )
{
   keyword.resize( 8, ' ' );
   return Raw( keyword + "= " + value );
}

// Bytes filled up to whole blocks.
inline std::string Padded( std::string bytes, char fill )
{
   bytes.resize( ( bytes.size() + blockBytes - 1 ) / blockBytes * blockBytes, fill );
   return bytes;
}

} // namespace fits_test
