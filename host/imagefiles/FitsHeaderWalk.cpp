#include "imagefiles/FitsHeaderWalk.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

namespace corvane_host
{

namespace
{

constexpr int64_t blockBytes = 2880;
constexpr std::size_t cardBytes = 80;

// The first cards are kept whatever they hold: the library reads SIMPLE or
// XTENSION, BITPIX, NAXIS, up to 999 NAXISn and a table's PCOUNT, GCOUNT and
// TFIELDS by their places.
constexpr int positionalCards = 3 + 999 + 3;

std::string_view Trimmed( std::string_view text )
{
   while ( !text.empty() && text.front() == ' ' )
      text.remove_prefix( 1 );
   while ( !text.empty() && text.back() == ' ' )
      text.remove_suffix( 1 );
   return text;
}

std::string UpperCase( std::string_view text )
{
   std::string upper( text );
   for ( char& c : upper )
      c = char( std::toupper( static_cast<unsigned char>( c ) ) );
   return upper;
}

// The keywords the walk and the header checks read beyond the first cards,
// in any case (after "HIERARCH " too): NAXISn, ZNAXISn and ZTILEn with any
// number n among them. Others are not kept, so a header of many cards costs
// no memory.
bool Wanted( std::string_view keyword )
{
   for ( std::string_view name : { "PCOUNT", "GCOUNT", "GROUPS", "ZIMAGE", "ZBITPIX", "ZNAXIS", "ZCMPTYPE", "ZVAL1",
                                   "ZVAL2", "ZDITHER0", "ZBLANK", "BLANK" } )
      if ( keyword == name )
         return true;
   for ( std::string_view prefix : { "NAXIS", "ZNAXIS", "ZTILE" } )
      if ( keyword.size() > prefix.size() && keyword.starts_with( prefix )
           && keyword.find_first_not_of( "0123456789", prefix.size() ) == std::string::npos )
         return true;
   return false;
}

FitsCard CardOf( std::string_view card )
{
   const std::size_t equals = card.find( '=' );
   const std::string_view name = card.starts_with( "HIERARCH " ) ? Trimmed( card.substr( 9 ) ) : card;
   return { std::string( card.substr( 0, card.find_first_of( " =" ) ) ),
            UpperCase( name.substr( 0, name.find_first_of( " =" ) ) ),
            equals == std::string_view::npos ? std::string() : std::string( card.substr( equals + 1 ) ) };
}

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

std::optional<int64_t> IntegerAt( const FitsHeader& header, int index, std::string_view keyword )
{
   const FitsCard* card = header.At( index );
   return card != nullptr && card->keyword == keyword ? IntegerOf( *card ) : std::nullopt;
}

// A table's PCOUNT, GCOUNT and TFIELDS follow its two axes, in that order,
// and it has one group; the library reads no table written otherwise.
bool TableLayoutReadable( const FitsHeader& header, int64_t axes )
{
   const auto pcount = IntegerAt( header, 5, "PCOUNT" );
   const auto gcount = IntegerAt( header, 6, "GCOUNT" );
   return axes == 2 && pcount && gcount && *gcount == 1 && IntegerAt( header, 7, "TFIELDS" );
}

bool IsTable( const FitsHeader& header )
{
   if ( header.IsPrimary() )
      return false;
   const std::string type = ValueOf( header.At( 0 )->valueText );
   return type == "BINTABLE" || type == "A3DTABLE" || type == "TABLE";
}

// Random groups, as the library reads them: the first GROUPS card, in any
// case, says T (or a number other than 0), and NAXIS1 is 0.
bool RandomGroups( const FitsHeader& header, int64_t axes )
{
   for ( const FitsCard& card : header.cards )
      if ( card.anyCase == "GROUPS" )
      {
         const std::string value = ValueOf( card.valueText );
         const auto number = IntegerOf( card );
         return axes >= 1 && IntegerAt( header, 3, "NAXIS1" ) == 0 && ( value == "T" || ( number && *number != 0 ) );
      }
   return false;
}

// The value of the last card of a keyword, the fallback when there is none:
// the library reads every card of the keyword, and none when one of them is
// no integer.
std::optional<int64_t> LastInteger( const FitsHeader& header, std::string_view keyword, int64_t fallback )
{
   std::optional<int64_t> value = fallback;
   for ( const FitsCard& card : header.cards )
      if ( card.keyword == keyword && !( value = IntegerOf( card ) ) )
         return std::nullopt;
   return value;
}

} // namespace

bool ValidBitpix( std::optional<int64_t> bitpix )
{
   return bitpix && ( *bitpix == 8 || *bitpix == 16 || *bitpix == 32 || *bitpix == 64 || *bitpix == -32 || *bitpix == -64 );
}

const FitsCard* FitsHeader::At( int index ) const
{
   return index < int( cards.size() ) && index < positionalCards ? &cards[std::size_t( index )] : nullptr;
}

std::string ValueOf( std::string_view field )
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

std::optional<int64_t> IntegerOf( const FitsCard& card )
{
   std::string_view text = card.valueText;
   while ( !text.empty() && text.front() == ' ' )
      text.remove_prefix( 1 );
   if ( text.empty() || text.front() == '/' )
      return 0;
   if ( text.front() == '+' && text.size() > 1 && text[1] != '-' )
      text.remove_prefix( 1 );
   int64_t value = 0;
   const auto [last, error] = std::from_chars( text.data(), text.data() + text.size(), value );
   if ( error != std::errc() || ( last != text.data() + text.size() && *last != ' ' && *last != '/' ) )
      return std::nullopt;
   return value;
}

std::optional<FitsHeader> ReadFitsHeader( int descriptor, int64_t start, int64_t fileSize )
{
   FitsHeader header;
   header.start = start;
   std::array<char, blockBytes> block;
   for ( int64_t offset = start; offset < fileSize; offset += blockBytes )
   {
      block.fill( ' ' );
      if ( !ReadAt( descriptor, offset, std::size_t( std::min( blockBytes, fileSize - offset ) ), block.data() ) )
         return std::nullopt;
      for ( std::size_t at = 0; at < block.size(); at += cardBytes, ++header.cardCount )
      {
         const std::string_view card( block.data() + at, cardBytes );
         FitsCard read = CardOf( card );
         if ( header.cardCount == 0 && read.keyword != ( start == 0 ? "SIMPLE" : "XTENSION" ) )
            return std::nullopt;
         if ( read.keyword == "END" )
         {
            header.dataStart = offset + blockBytes;
            header.ended = true;
            return header;
         }
         if ( header.cardCount < positionalCards || Wanted( read.anyCase ) )
            header.cards.push_back( std::move( read ) );
      }
   }
   header.dataStart = fileSize;
   return header;
}

FitsHduSize SizeOf( const FitsHeader& header )
{
   FitsHduSize size;
   const std::string first = header.At( 0 ) == nullptr ? std::string() : ValueOf( header.At( 0 )->valueText );
   const auto bitpix = IntegerAt( header, 1, "BITPIX" );
   const auto axes = IntegerAt( header, 2, "NAXIS" );
   if ( ( header.IsPrimary() && first != "T" && first != "F" ) || !ValidBitpix( bitpix ) || !axes || *axes < 0
        || *axes > 999 )
      return size;
   std::vector<int64_t> lengths;
   for ( int axis = 1; axis <= *axes; ++axis )
   {
      const auto length = IntegerAt( header, 2 + axis, "NAXIS" + std::to_string( axis ) );
      if ( !length || *length < 0 )
         return size;
      lengths.push_back( *length );
   }
   const bool table = IsTable( header );
   const auto pcount = table ? IntegerAt( header, 5, "PCOUNT" ) : LastInteger( header, "PCOUNT", 0 );
   const auto gcount = table ? IntegerAt( header, 6, "GCOUNT" ) : LastInteger( header, "GCOUNT", 1 );
   if ( ( table && !TableLayoutReadable( header, *axes ) ) || !pcount || !gcount )
      return size;
   size.readable = true;
   size.axes = *axes;
   // |BITPIX| / 8 × GCOUNT × (PCOUNT + NAXIS1 × ... × NAXISn), NAXIS1 left out
   // of random groups and the product 0 without axes.
   const bool groups = !table && RandomGroups( header, *axes );
   int64_t samples = lengths.empty() ? 0 : 1, bytes = 0;
   for ( std::size_t axis = groups ? 1 : 0; axis < lengths.size(); ++axis )
      if ( __builtin_mul_overflow( samples, lengths[axis], &samples ) )
         return size;
   if ( !__builtin_add_overflow( samples, *pcount, &samples ) && !__builtin_mul_overflow( samples, *gcount, &bytes )
        && !__builtin_mul_overflow( bytes, std::abs( *bitpix ) / 8, &bytes ) )
      size.dataBytes = bytes;
   return size;
}

bool WalkFitsHdus( int descriptor, const std::function<void( const FitsHeader& )>& visit )
{
   struct stat status = {};
   if ( fstat( descriptor, &status ) != 0 )
      return true;  // nothing can be read here; the library reports the failure
   const int64_t fileSize = status.st_size;
   for ( int64_t start = 0; start < fileSize; )
   {
      const std::optional<FitsHeader> header = ReadFitsHeader( descriptor, start, fileSize );
      if ( !header )
         return true;
      const FitsHduSize size = SizeOf( *header );
      if ( !size.readable )
         return true;
      visit( *header );
      if ( !size.dataBytes )
         return false;
      if ( *size.dataBytes > fileSize - header->dataStart )
         return true;
      // Rounded up to whole blocks as the library rounds: towards 0, so a
      // negative size may lead back (where the library loops).
      const int64_t next = header->dataStart + ( *size.dataBytes + blockBytes - 1 ) / blockBytes * blockBytes;
      if ( next <= start )
         return true;
      start = next;
   }
   return true;
}

std::vector<int64_t> FitsHduStarts( int descriptor )
{
   std::vector<int64_t> starts;
   WalkFitsHdus( descriptor, [&]( const FitsHeader& header ) {
      if ( header.ended )
         starts.push_back( header.start );
   } );
   return starts;
}

} // namespace corvane_host
