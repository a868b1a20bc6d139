#include "imagefiles/reading/WorkerHeaderWalk.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>

#include <unistd.h>

namespace corvane_host
{

namespace
{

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
// in any case (after "HIERARCH " too): NAXISn, ZNAXISn and ZTILEn with n
// from 1 to 999 among them, written as the library writes the name it looks
// for. Others are not kept, so the keywords kept are a few thousand at most.
bool Wanted( std::string_view keyword )
{
   for ( std::string_view name : { "PCOUNT", "GCOUNT", "GROUPS", "ZIMAGE", "ZBITPIX", "ZNAXIS", "ZCMPTYPE", "ZVAL1",
                                   "ZVAL2", "ZDITHER0", "ZBLANK", "BLANK" } )
      if ( keyword == name )
         return true;
   for ( std::string_view prefix : { "NAXIS", "ZNAXIS", "ZTILE" } )
      if ( keyword.size() > prefix.size() && keyword.size() <= prefix.size() + 3 && keyword.starts_with( prefix )
           && keyword[prefix.size()] != '0'
           && keyword.find_first_not_of( "0123456789", prefix.size() ) == std::string::npos )
         return true;
   return false;
}

// Adds a card to the summary of its keyword.
void Count( FitsKeyword& summary, const FitsCard& card, bool firstOfKeyword )
{
   const std::string value = ValueOf( card.valueText );
   if ( firstOfKeyword )
      summary.first = card;
   else if ( value != ValueOf( summary.first.valueText ) )
      summary.conflicting = true;
   summary.anySaysTrue |= value == "T";
   summary.longestValue = std::max( summary.longestValue, RawValueOf( card.valueText ).size() );
   if ( card.keyword == card.anyCase )
   {
      const bool firstWritten = !summary.written;
      summary.written = true;
      if ( firstWritten || summary.lastWrittenInteger )
         summary.lastWrittenInteger = IntegerOf( card.valueText );
   }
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
   return card != nullptr && card->keyword == keyword ? IntegerOf( card->valueText ) : std::nullopt;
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
   const FitsKeyword* groups = header.Keyword( "GROUPS" );
   if ( groups == nullptr )
      return false;
   const std::string value = ValueOf( groups->first.valueText );
   const auto number = IntegerOf( groups->first.valueText );
   return axes >= 1 && IntegerAt( header, 3, "NAXIS1" ) == 0 && ( value == "T" || ( number && *number != 0 ) );
}

// The value of the last card of a keyword written so, the fallback when
// there is none: the library reads every card of the keyword, and none when
// one of them is no integer.
std::optional<int64_t> LastInteger( const FitsHeader& header, std::string_view keyword, int64_t fallback )
{
   const FitsKeyword* cards = header.Keyword( keyword );
   return cards == nullptr || !cards->written ? fallback : cards->lastWrittenInteger;
}

} // namespace

bool ValidBitpix( std::optional<int64_t> bitpix )
{
   return bitpix && ( *bitpix == 8 || *bitpix == 16 || *bitpix == 32 || *bitpix == 64 || *bitpix == -32 || *bitpix == -64 );
}

const FitsCard* FitsHeader::At( int index ) const
{
   return index >= 0 && index < int( cards.size() ) ? &cards[std::size_t( index )] : nullptr;
}

const FitsKeyword* FitsHeader::Keyword( std::string_view anyCase ) const
{
   const auto found = keywords.find( anyCase );
   return found == keywords.end() ? nullptr : &found->second;
}

std::string_view RawValueOf( std::string_view field )
{
   field = Trimmed( field );
   if ( !field.starts_with( '\'' ) )
      return Trimmed( field.substr( 0, field.find( '/' ) ) );
   std::size_t end = 1;
   while ( end < field.size() && ( field[end] != '\'' || ( end + 1 < field.size() && field[end + 1] == '\'' ) ) )
      end += field[end] == '\'' ? 2 : 1;
   return field.substr( 0, std::min( end + 1, field.size() ) );
}

std::string ValueOf( std::string_view field )
{
   const std::string_view raw = RawValueOf( field );
   if ( !raw.starts_with( '\'' ) )
      return std::string( raw );
   std::string text;
   for ( std::size_t i = 1; i < raw.size() && !( raw[i] == '\'' && i + 1 == raw.size() ); ++i )
   {
      text += raw[i];
      i += raw[i] == '\'' ? 1 : 0;
   }
   return std::string( Trimmed( text ) );
}

std::optional<int64_t> IntegerOf( std::string_view text )
{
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
   std::array<char, fitsBlockBytes> block;
   for ( int64_t offset = start; offset < fileSize; offset += fitsBlockBytes )
   {
      block.fill( ' ' );
      if ( !ReadAt( descriptor, offset, std::size_t( std::min( fitsBlockBytes, fileSize - offset ) ), block.data() ) )
         return std::nullopt;
      for ( std::size_t at = 0; at < block.size(); at += cardBytes, ++header.cardCount )
      {
         const std::string_view card( block.data() + at, cardBytes );
         FitsCard read = CardOf( card );
         if ( header.cardCount == 0 && read.keyword != ( start == 0 ? "SIMPLE" : "XTENSION" ) )
            return std::nullopt;
         if ( read.keyword == "END" )
         {
            header.dataStart = offset + fitsBlockBytes;
            header.ended = true;
            return header;
         }
         if ( Wanted( read.anyCase ) )
         {
            const auto [summary, added] = header.keywords.try_emplace( read.anyCase );
            Count( summary->second, read, added );
         }
         if ( header.cardCount < positionalCards )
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

bool WalkFitsHdus( int descriptor, int64_t fileSize, const std::function<void( const FitsHeader& )>& visit )
{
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
      const int64_t next = header->dataStart + ( *size.dataBytes + fitsBlockBytes - 1 ) / fitsBlockBytes * fitsBlockBytes;
      if ( next <= start )
         return true;
      start = next;
   }
   return true;
}

std::vector<int64_t> FitsHduStarts( int descriptor, int64_t fileSize )
{
   std::vector<int64_t> starts;
   WalkFitsHdus( descriptor, fileSize, [&]( const FitsHeader& header ) {
      if ( header.ended )
         starts.push_back( header.start );
   } );
   return starts;
}

} // namespace corvane_host
