#include "imagefiles/FitsCompressedHeaders.h"

#include "imagefiles/FitsHeaderWalk.h"

#include <fitsio.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include <sys/stat.h>

namespace corvane_host
{

namespace
{

constexpr int64_t blockBytes = 2880;

// The library holds at most this many axes of an HDU and overruns its
// arrays on more.
constexpr int64_t mostAxes = 99;

// The longest value the library copies safely into the buffer it reads a
// number into: a longer one, number or not, overruns it.
constexpr std::size_t longestValue = 28;

// A card's value as it stands: a string with its quotes (and the blanks in
// them), anything else up to its comment.
std::string_view RawValue( std::string_view field )
{
   const std::size_t begin = field.find_first_not_of( ' ' );
   if ( begin == std::string_view::npos )
      return {};
   field.remove_prefix( begin );
   if ( !field.starts_with( '\'' ) )
   {
      field = field.substr( 0, field.find( '/' ) );
      return field.substr( 0, field.find_last_not_of( ' ' ) + 1 );
   }
   std::size_t end = 1;
   while ( end < field.size() && ( field[end] != '\'' || ( end + 1 < field.size() && field[end + 1] == '\'' ) ) )
      end += field[end] == '\'' ? 2 : 1;
   return field.substr( 0, std::min( end + 1, field.size() ) );
}

// The keywords of a header read as leniently as the library may read them.
class LenientCards
{
public:
   explicit LenientCards( const FitsHeader& header ) : m_header( header ) {}

   bool Has( std::string_view keyword ) const { return Find( keyword ) != nullptr; }

   // The value of the first card of the keyword; empty when there is none.
   std::string Text( std::string_view keyword ) const
   {
      const FitsCard* card = Find( keyword );
      return card == nullptr ? std::string() : ValueOf( card->valueText );
   }

   // Whether any card of the keyword says T: the library may read any one.
   bool AnySaysTrue( std::string_view keyword ) const
   {
      return std::any_of( m_header.cards.begin(), m_header.cards.end(), [&]( const FitsCard& card ) {
         return card.anyCase == keyword && ValueOf( card.valueText ) == "T";
      } );
   }

   // Whether a keyword whose name begins with prefix is given twice with
   // different values: the library may read either.
   bool Conflicting( std::string_view prefix ) const
   {
      for ( const FitsCard& card : m_header.cards )
         if ( card.anyCase.starts_with( prefix ) && ValueOf( card.valueText ) != Text( card.anyCase ) )
            return true;
      return false;
   }

   // An integer value as the library reads a compression keyword: written
   // as an integer, or as a number with a fraction or an exponent (D or E),
   // which must then be whole (the library would cut 0.5 to 0).
   std::optional<int64_t> Integer( std::string_view keyword ) const
   {
      std::string text = Text( keyword );
      if ( text.starts_with( '+' ) )
         text.erase( 0, 1 );
      const char* end = text.data() + text.size();
      int64_t whole = 0;
      if ( auto [last, error] = std::from_chars( text.data(), end, whole ); error == std::errc() && last == end )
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
      return std::any_of( m_header.cards.begin(), m_header.cards.end(), [&]( const FitsCard& card ) {
         return card.anyCase == keyword && RawValue( card.valueText ).size() > longestValue;
      } );
   }

private:
   const FitsCard* Find( std::string_view keyword ) const
   {
      const auto card = std::find_if( m_header.cards.begin(), m_header.cards.end(),
                                      [&]( const FitsCard& c ) { return c.anyCase == keyword; } );
      return card == m_header.cards.end() ? nullptr : &*card;
   }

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
   const auto rows = rowsCard != nullptr && rowsCard->keyword == "NAXIS2" ? IntegerOf( *rowsCard ) : std::nullopt;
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
   const auto axisCount = axes != nullptr && axes->keyword == "NAXIS" ? IntegerOf( *axes ) : std::nullopt;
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
std::string EveryHeaderFault( int descriptor )
{
   struct stat status = {};
   if ( fstat( descriptor, &status ) != 0 )
      return {};
   for ( int64_t start = blockBytes; start < status.st_size; )
   {
      const std::optional<FitsHeader> header = ReadFitsHeader( descriptor, start, status.st_size );
      if ( header )
         if ( std::string fault = HeaderFault( *header ); !fault.empty() )
            return fault;
      start = header ? header->dataStart : start + blockBytes;
   }
   return {};
}

} // namespace

std::string FitsHeaderFault( int descriptor )
{
   std::string fault;
   const bool followed = WalkFitsHdus( descriptor, [&]( const FitsHeader& header ) {
      if ( fault.empty() )
         fault = HeaderFault( header );
   } );
   return followed || !fault.empty() ? fault : EveryHeaderFault( descriptor );
}

} // namespace corvane_host
