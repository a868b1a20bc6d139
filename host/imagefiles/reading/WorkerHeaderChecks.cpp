#include "imagefiles/reading/WorkerHeaderChecks.h"

#include "imagefiles/reading/WorkerHeaderWalk.h"

#include <fitsio.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>


namespace corvane_host
{

namespace
{

// The library holds at most this many axes of an HDU and overruns its
// arrays on more.
constexpr int64_t mostAxes = 99;

// The longest value the library copies safely into the buffer it reads a
// number into: a longer one, number or not, overruns it.
constexpr std::size_t longestValue = 28;

// The keywords of a header read as leniently as the library may read them.
class LenientCards
{
public:
   explicit LenientCards( const FitsHeader& header ) : m_header( header ) {}

   bool Has( std::string_view keyword ) const { return m_header.Keyword( keyword ) != nullptr; }

   // The value of the first card of the keyword; empty when there is none.
   std::string Text( std::string_view keyword ) const
   {
      const FitsKeyword* cards = m_header.Keyword( keyword );
      return cards == nullptr ? std::string() : ValueOf( cards->first.valueText );
   }

   // Whether any card of the keyword says T: the library may read any one.
   bool AnySaysTrue( std::string_view keyword ) const
   {
      const FitsKeyword* cards = m_header.Keyword( keyword );
      return cards != nullptr && cards->anySaysTrue;
   }

   // Whether a keyword whose name begins with prefix is given twice with
   // different values: the library may read either.
   bool Conflicting( std::string_view prefix ) const
   {
      for ( auto keyword = m_header.keywords.lower_bound( prefix );
            keyword != m_header.keywords.end() && keyword->first.starts_with( prefix ); ++keyword )
         if ( keyword->second.conflicting )
            return true;
      return false;
   }

   // An integer value as the library reads a compression keyword: written
   // as an integer, or as a number with a fraction or an exponent (D or E),
   // which must then be whole (the library would cut 0.5 to 0).
   std::optional<int64_t> Integer( std::string_view keyword ) const
   {
      const std::string text = Text( keyword );
      if ( !text.empty() && text.find( ' ' ) == std::string::npos )
         if ( const std::optional<int64_t> whole = IntegerOf( text ) )
            return whole;
      const std::optional<double> number = Number( text );
      if ( !number || std::trunc( *number ) != *number || std::abs( *number ) > 0x1p62 )
         return std::nullopt;
      return int64_t( *number );
   }

   std::optional<int64_t> IntegerOr( std::string_view keyword, int64_t fallback ) const
   {
      return Has( keyword ) ? Integer( keyword ) : fallback;
   }

   // Whether some card of the keyword holds a value longer than the library
   // can hold.
   bool TooLong( std::string_view keyword ) const
   {
      const FitsKeyword* cards = m_header.Keyword( keyword );
      return cards != nullptr && cards->longestValue > longestValue;
   }

private:
   static std::optional<double> Number( std::string text )
   {
      for ( char& c : text )
         c = c == 'D' || c == 'd' ? 'E' : c;
      if ( text.starts_with( '+' ) )
         text.erase( 0, 1 );
      double number = 0;
      const auto [last, error] = std::from_chars( text.data(), text.data() + text.size(), number );
      if ( error != std::errc() || last != text.data() + text.size() || !std::isfinite( number ) )
         return std::nullopt;
      return number;
   }

   const FitsHeader& m_header;
};

bool KnownCompression( const std::string& name )
{
   for ( const char* known :
         { "RICE_1", "RICE_ONE", "GZIP_1", "GZIP_2", "HCOMPRESS_1", "PLIO_1", "BZIP2_1", "NOCOMPRESS" } )
      if ( name == known )
         return true;
   return false;
}

// Only a binary table holds a compressed image: the library reads an image
// extension with a ZIMAGE card as the image it is.
bool Compressed( const FitsHeader& header, const LenientCards& cards )
{
   if ( header.IsPrimary() || header.At( 0 ) == nullptr )
      return false;
   const std::string type = ValueOf( header.At( 0 )->valueText );
   return ( type == "BINTABLE" || type == "A3DTABLE" ) && cards.AnySaysTrue( "ZIMAGE" );
}

// A tile may hold four times the samples of its image, or of this spare for
// a small image: the library writes tiles larger than the image when asked
// (16 x 16 on a 3 x 2 image, 5000 x 5000 on 4097 x 4097), and allocates a
// tile's full size to read one.
constexpr int64_t spareTileSamples = int64_t( 1 ) << 24;

// The compression keywords of a tile-compressed image's header, as the
// library reads them: a missing ZTILE1 means whole rows, a missing ZTILEn
// beyond it 1; the library reads ZVAL1 as Rice's block size whatever ZNAME1
// says, and divides by it.
bool CompressionSound( const FitsHeader& header, const LenientCards& cards )
{
   const auto bitpix = cards.Integer( "ZBITPIX" );
   const auto axes = cards.Integer( "ZNAXIS" );
   const FitsCard* rowsCard = header.At( 4 );
   const auto rows = rowsCard != nullptr && rowsCard->keyword == "NAXIS2" ? IntegerOf( rowsCard->valueText ) : std::nullopt;
   if ( cards.Conflicting( "Z" ) || !ValidBitpix( bitpix ) || !axes || !rows || *axes < 1 || *axes > MAX_COMPRESS_DIM )
      return false;
   int64_t imageSamples = 1, tileSamples = 1, tiles = 1;
   for ( int axis = 1; axis <= *axes; ++axis )
   {
      const auto length = cards.Integer( "ZNAXIS" + std::to_string( axis ) );
      const auto tile =
         length ? cards.IntegerOr( "ZTILE" + std::to_string( axis ), axis == 1 ? *length : 1 ) : std::nullopt;
      if ( !tile || *length < 1 || *tile < 1 || __builtin_mul_overflow( imageSamples, *length, &imageSamples )
           || __builtin_mul_overflow( tileSamples, *tile, &tileSamples )
           || __builtin_mul_overflow( tiles, ( *length - 1 ) / *tile + 1, &tiles ) )
         return false;
   }
   const std::string compression = cards.Text( "ZCMPTYPE" );
   if ( tiles != *rows || tileSamples / 4 > std::max( imageSamples, spareTileSamples )
        || !KnownCompression( compression ) )
      return false;
   if ( compression != "RICE_1" && compression != "RICE_ONE" )
      return true;
   const auto blockSize = cards.Integer( "ZVAL1" );
   return blockSize && *blockSize >= 1 && *blockSize <= INT32_MAX;
}

// What is wrong with one header; empty when nothing is.
std::string HeaderFault( const FitsHeader& header )
{
   const LenientCards cards( header );
   if ( Compressed( header, cards ) && !CompressionSound( header, cards ) )
      return "damaged compressed image data.";
   const FitsCard* axes = header.At( 2 );
   const auto axisCount = axes != nullptr && axes->keyword == "NAXIS" ? IntegerOf( axes->valueText ) : std::nullopt;
   if ( axisCount && *axisCount > mostAxes )
      return "damaged or unreadable data (an HDU of " + std::to_string( *axisCount ) + " axes; at most "
             + std::to_string( mostAxes ) + " can be read).";
   for ( const char* keyword : { "ZVAL2", "ZDITHER0", "ZBLANK", "BLANK" } )
      if ( cards.TooLong( keyword ) )
         return "damaged or unreadable data (a value of " + std::string( keyword ) + " longer than "
                + std::to_string( longestValue ) + " characters).";
   return {};
}

// Every header that begins a block after the first, checked: where the
// sizes of an HDU's data pass 64 bits, the library computes them all the
// same, with arithmetic that wraps, and may land on any block. A header's
// blocks are read once: the next block looked at is the one after its END
// card.
std::string EveryHeaderFault( int descriptor, int64_t fileSize )
{
   for ( int64_t start = fitsBlockBytes; start < fileSize; )
   {
      const std::optional<FitsHeader> header = ReadFitsHeader( descriptor, start, fileSize );
      if ( header )
         if ( std::string fault = HeaderFault( *header ); !fault.empty() )
            return fault;
      start = header ? header->dataStart : start + fitsBlockBytes;
   }
   return {};
}

} // namespace

std::string FitsHeaderFault( int descriptor, int64_t fileSize )
{
   std::string fault;
   const bool followed = WalkFitsHdus( descriptor, fileSize, [&]( const FitsHeader& header ) {
      if ( fault.empty() )
         fault = HeaderFault( header );
   } );
   return followed || !fault.empty() ? fault : EveryHeaderFault( descriptor, fileSize );
}

} // namespace corvane_host
