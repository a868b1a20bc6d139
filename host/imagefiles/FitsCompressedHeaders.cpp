#include "imagefiles/FitsCompressedHeaders.h"

#include <fitsio.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <sys/stat.h>
#include <unistd.h>

namespace corvane_host
{

namespace
{

constexpr int64_t blockBytes = 2880;
constexpr std::size_t cardBytes = 80;

std::string_view Trimmed( std::string_view text )
{
   while ( !text.empty() && text.front() == ' ' )
      text.remove_prefix( 1 );
   while ( !text.empty() && text.back() == ' ' )
      text.remove_suffix( 1 );
   return text;
}

// A card's keyword as the library finds it, leniently: the text up to a
// blank or an equals sign (after "HIERARCH " for a long name), whatever its
// case. Its value, if any, follows the first equals sign of the card (the
// library reads "ZTILE1= 0" or "ZTILE1  =0" as the standard "ZTILE1  = 0").
std::string KeywordOf( std::string_view card )
{
   if ( card.starts_with( "HIERARCH " ) )
      card = Trimmed( card.substr( 9 ) );
   std::string keyword( card.substr( 0, card.find_first_of( " =" ) ) );
   for ( char& c : keyword )
      c = char( std::toupper( static_cast<unsigned char>( c ) ) );
   return keyword;
}

// The keywords the walk and the check read: the structure of an HDU and the
// compression keywords, NAXISn, ZNAXISn and ZTILEn with any number n. Others
// are not kept, so a header of many cards costs no memory.
bool Wanted( std::string_view keyword )
{
   for ( std::string_view name : { "SIMPLE", "XTENSION", "BITPIX", "NAXIS", "PCOUNT", "GCOUNT", "GROUPS", "ZIMAGE",
                                   "ZBITPIX", "ZNAXIS", "ZCMPTYPE", "ZVAL1" } )
      if ( keyword == name )
         return true;
   for ( std::string_view prefix : { "NAXIS", "ZNAXIS", "ZTILE" } )
      if ( keyword.size() > prefix.size() && keyword.starts_with( prefix )
           && keyword.find_first_not_of( "0123456789", prefix.size() ) == std::string_view::npos )
         return true;
   return false;
}

// A card's value as text: a string without its quotes (a doubled quote read
// as one, trailing blanks dropped), anything else up to its comment.
std::string ValueText( std::string_view field )
{
   field = Trimmed( field );
   if ( !field.starts_with( '\'' ) )
      return std::string( Trimmed( field.substr( 0, field.find( '/' ) ) ) );
   std::string text;
   for ( std::size_t i = 1; i < field.size(); ++i )
   {
      if ( field[i] == '\'' && ( i + 1 == field.size() || field[i + 1] != '\'' ) )
         break;
      text += field[i];
      i += field[i] == '\'' ? 1 : 0;
   }
   return std::string( Trimmed( text ) );
}

// The kept cards of one header, and where the next HDU's header begins.
struct Header
{
   std::map<std::string, std::string, std::less<>> cards;  // the first card of each keyword
   bool conflicting = false;  // a compression keyword given twice with different values
   int64_t dataStart = 0;

   bool Has( std::string_view keyword ) const { return cards.find( keyword ) != cards.end(); }

   std::string Text( std::string_view keyword ) const
   {
      const auto card = cards.find( keyword );
      return card == cards.end() ? std::string() : card->second;
   }

   // An integer value as the library reads one: written as an integer, or
   // as a number with a fraction or an exponent (D or E), which must then be
   // whole (the library would cut 0.5 to 0).
   std::optional<int64_t> Integer( std::string_view keyword ) const
   {
      std::string text = Text( keyword );
      if ( text.starts_with( '+' ) )
         text.erase( 0, 1 );
      const char* end = text.data() + text.size();
      int64_t whole = 0;
      if ( auto [last, error] = std::from_chars( text.data(), end, whole ); error == std::errc() && last == end )
         return whole;
      for ( char& c : text )
         c = c == 'D' || c == 'd' ? 'E' : c;
      double number = 0;
      const auto [last, error] = std::from_chars( text.data(), end, number );
      if ( error != std::errc() || last != end || !std::isfinite( number ) || std::trunc( number ) != number
           || std::abs( number ) > 0x1p62 )
         return std::nullopt;
      return int64_t( number );
   }

   std::optional<int64_t> IntegerOr( std::string_view keyword, int64_t fallback ) const
   {
      return Has( keyword ) ? Integer( keyword ) : fallback;
   }

   bool True( std::string_view keyword ) const { return Text( keyword ) == "T"; }
};

// Reads `count` bytes at `offset` into `bytes`; false on any failure or short
// read.
bool ReadAt( int descriptor, int64_t offset, std::size_t count, char* bytes )
{
   std::size_t done = 0;
   while ( done < count )
   {
      const ssize_t n = pread( descriptor, bytes + done, count - done, off_t( offset + int64_t( done ) ) );
      if ( n < 0 && errno == EINTR )
         continue;
      if ( n <= 0 )
         return false;
      done += std::size_t( n );
   }
   return true;
}

// The header that begins at `start`: blocks of cards up to the END card, or
// up to the end of the file, as far as the library reads one too (a last
// block cut short reads as if filled with blanks). None when its first card
// is not the one an HDU's header begins with (SIMPLE for the first, XTENSION
// for the others), or the file cannot be read.
std::optional<Header> ReadHeader( int descriptor, int64_t start, int64_t fileSize )
{
   Header header;
   std::array<char, blockBytes> block;
   for ( int64_t offset = start; offset < fileSize; offset += blockBytes )
   {
      block.fill( ' ' );
      if ( !ReadAt( descriptor, offset, std::size_t( std::min( blockBytes, fileSize - offset ) ), block.data() ) )
         return std::nullopt;
      for ( std::size_t at = 0; at < block.size(); at += cardBytes )
      {
         const std::string_view card( block.data() + at, cardBytes );
         const std::string keyword = KeywordOf( card );
         if ( offset == start && at == 0 && keyword != ( start == 0 ? "SIMPLE" : "XTENSION" ) )
            return std::nullopt;
         if ( card.starts_with( "END     " ) )
         {
            header.dataStart = offset + blockBytes;
            return header;
         }
         const std::size_t equals = card.find( '=' );
         if ( equals == std::string_view::npos || !Wanted( keyword ) )
            continue;
         const std::string value = ValueText( card.substr( equals + 1 ) );
         const auto [kept, added] = header.cards.emplace( keyword, value );
         header.conflicting |= !added && keyword.starts_with( 'Z' ) && kept->second != value;
         // The library may read either of two ZIMAGE cards: one that says T
         // makes the HDU compressed, and its conflict then refuses it.
         if ( !added && keyword == "ZIMAGE" && value == "T" )
            kept->second = value;
      }
   }
   header.dataStart = fileSize;
   return header;
}

bool ValidBitpix( std::optional<int64_t> bitpix )
{
   return bitpix && ( *bitpix == 8 || *bitpix == 16 || *bitpix == 32 || *bitpix == 64 || *bitpix == -32 || *bitpix == -64 );
}

// The bytes of an HDU's data, padding excluded: |BITPIX| / 8 × GCOUNT ×
// (PCOUNT + NAXIS1 × ... × NAXISn), NAXIS1 left out of a random-groups
// primary. None when the structural keywords make no sense.
std::optional<int64_t> DataBytes( const Header& header, bool primary )
{
   const auto bitpix = header.Integer( "BITPIX" );
   const auto axes = header.Integer( "NAXIS" );
   const auto pcount = header.IntegerOr( "PCOUNT", 0 );
   const auto gcount = header.IntegerOr( "GCOUNT", 1 );
   if ( !ValidBitpix( bitpix ) || !axes || !pcount || !gcount || *axes < 0 || *axes > 999 || *pcount < 0
        || *gcount < 0 )
      return std::nullopt;
   if ( *axes == 0 )
      return 0;
   const bool groups = primary && header.True( "GROUPS" );
   int64_t samples = 1;
   for ( int axis = groups ? 2 : 1; axis <= *axes; ++axis )
   {
      const auto length = header.Integer( "NAXIS" + std::to_string( axis ) );
      if ( !length || *length < 0 || __builtin_mul_overflow( samples, *length, &samples ) )
         return std::nullopt;
   }
   int64_t bytes = 0;
   if ( __builtin_add_overflow( samples, *pcount, &samples ) || __builtin_mul_overflow( samples, *gcount, &bytes )
        || __builtin_mul_overflow( bytes, int64_t( std::abs( *bitpix ) / 8 ), &bytes ) )
      return std::nullopt;
   return bytes;
}

bool KnownCompression( const std::string& name )
{
   for ( const char* known :
         { "RICE_1", "RICE_ONE", "GZIP_1", "GZIP_2", "HCOMPRESS_1", "PLIO_1", "BZIP2_1", "NOCOMPRESS" } )
      if ( name == known )
         return true;
   return false;
}

// The most samples a tile may hold beyond its image's: the library writes
// tiles larger than a small image when asked (16 x 16 on a 3 x 2 image), and
// allocates a tile's full size to read one.
constexpr int64_t spareTileSamples = int64_t( 1 ) << 24;

// The compression keywords of a tile-compressed image's header, as the
// library reads them: a missing ZTILE1 means whole rows, a missing ZTILEn
// beyond it 1; the library reads ZVAL1 as Rice's block size whatever ZNAME1
// says, and divides by it. A tile may be larger than the image along an
// axis, but not hold more samples than the image and the spare above.
bool CompressionSound( const Header& header )
{
   const auto bitpix = header.Integer( "ZBITPIX" );
   const auto axes = header.Integer( "ZNAXIS" );
   const auto rows = header.Integer( "NAXIS2" );
   if ( header.conflicting || !ValidBitpix( bitpix ) || !axes || !rows || *axes < 1 || *axes > MAX_COMPRESS_DIM )
      return false;
   int64_t imageSamples = 1, tileSamples = 1, tiles = 1;
   for ( int axis = 1; axis <= *axes; ++axis )
   {
      const auto length = header.Integer( "ZNAXIS" + std::to_string( axis ) );
      const auto tile = length ? header.IntegerOr( "ZTILE" + std::to_string( axis ), axis == 1 ? *length : 1 )
                               : std::nullopt;
      if ( !tile || *length < 1 || *tile < 1 || __builtin_mul_overflow( imageSamples, *length, &imageSamples )
           || __builtin_mul_overflow( tileSamples, *tile, &tileSamples )
           || __builtin_mul_overflow( tiles, ( *length - 1 ) / *tile + 1, &tiles ) )
         return false;
   }
   const std::string compression = header.Text( "ZCMPTYPE" );
   if ( tiles != *rows || tileSamples > std::max( imageSamples, spareTileSamples ) || !KnownCompression( compression ) )
      return false;
   if ( compression != "RICE_1" && compression != "RICE_ONE" )
      return true;
   const auto blockSize = header.Integer( "ZVAL1" );
   return blockSize && *blockSize >= 1 && *blockSize <= INT32_MAX;
}

// Every header that begins a block after the first, checked: where the
// sizes of an HDU's data cannot be followed (not numbers, or beyond 64 bits),
// the library computes them all the same, with arithmetic that wraps, and
// may land on any block. A header's blocks are read once: the next block
// looked at is the one after its END card.
bool EveryCompressedHeaderSound( int descriptor, int64_t fileSize )
{
   for ( int64_t start = blockBytes; start < fileSize; )
   {
      const std::optional<Header> header = ReadHeader( descriptor, start, fileSize );
      if ( header && header->True( "ZIMAGE" ) && !CompressionSound( *header ) )
         return false;
      start = header ? header->dataStart : start + blockBytes;
   }
   return true;
}

} // namespace

bool CompressedHeadersSound( int descriptor )
{
   struct stat status = {};
   if ( fstat( descriptor, &status ) != 0 )
      return true;  // nothing can be read here; the library reports the failure
   const int64_t fileSize = status.st_size;
   for ( int64_t start = 0; start < fileSize; )
   {
      const std::optional<Header> header = ReadHeader( descriptor, start, fileSize );
      if ( !header )
         return true;
      if ( start != 0 && header->True( "ZIMAGE" ) && !CompressionSound( *header ) )
         return false;
      const std::optional<int64_t> bytes = DataBytes( *header, start == 0 );
      if ( !bytes )
         return EveryCompressedHeaderSound( descriptor, fileSize );
      if ( *bytes > fileSize - header->dataStart )
         return true;
      start = header->dataStart + ( *bytes + blockBytes - 1 ) / blockBytes * blockBytes;
   }
   return true;
}

} // namespace corvane_host
