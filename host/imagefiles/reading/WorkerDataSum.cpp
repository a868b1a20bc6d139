#include "imagefiles/reading/WorkerDataSum.h"

#include "imagefiles/reading/ReadingProtocol.h"

#include "platform/Error.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <vector>

#include <unistd.h>

namespace corvane_host
{

namespace
{

// The DATASUM the current HDU declares; false when it has none, or a blank
// one.
bool DeclaredSum( fitsfile* file, const std::string& path, uint32_t& sum )
{
   char text[FLEN_VALUE] = {};
   int status = 0;
   fits_read_key( file, TSTRING, "DATASUM", text, nullptr, &status );
   const char* begin = text + std::strspn( text, " " );
   const char* end = begin + std::strcspn( begin, " " );
   if ( status == KEY_NO_EXIST || ( status == 0 && begin == end ) )
      return false;
   uint64_t value = 0;
   const auto [last, error] = std::from_chars( begin, end, value );
   if ( status != 0 || error != std::errc() || last != end || value > UINT32_MAX )
      throw UnreadableFitsData( path, "its DATASUM is no checksum" );
   sum = uint32_t( value );
   return true;
}

// The ones' complement sum of the bytes' 32-bit big-endian words, added to
// sum; count is a multiple of 4.
uint32_t OnesComplementSum( const unsigned char* bytes, std::size_t count, uint32_t sum )
{
   // Carries gather in the upper half of a 64-bit sum (2^32 words at most
   // per call fit) and are folded back in at the end.
   uint64_t wide = sum;
   for ( std::size_t at = 0; at + 4 <= count; at += 4 )
      wide += uint32_t( bytes[at] ) << 24 | uint32_t( bytes[at + 1] ) << 16 | uint32_t( bytes[at + 2] ) << 8
              | uint32_t( bytes[at + 3] );
   while ( wide >> 32 != 0 )
      wide = ( wide & 0xFFFFFFFFu ) + ( wide >> 32 );
   return uint32_t( wide );
}

} // namespace

void RefuseDataSumMismatch( fitsfile* file, int descriptor, int64_t fileSize, const std::string& path )
{
   uint32_t declared = 0;
   if ( !DeclaredSum( file, path, declared ) )
      return;
   int status = 0;
   LONGLONG headerStart = 0, dataStart = 0, dataEnd = 0;
   fits_get_hduaddrll( file, &headerStart, &dataStart, &dataEnd, &status );
   if ( status != 0 || dataEnd > fileSize )
      return;  // the reading of the data fails and says so
   std::vector<unsigned char> chunk( std::size_t( 1 ) << 20 );
   uint32_t sum = 0;
   for ( LONGLONG offset = dataStart; offset < dataEnd; )
   {
      const std::size_t wanted = std::size_t( std::min<LONGLONG>( LONGLONG( chunk.size() ), dataEnd - offset ) );
      const ssize_t n = pread( descriptor, chunk.data(), wanted, off_t( offset ) );
      if ( n < 0 && errno == EINTR )
         continue;
      if ( n <= 0 || n % 4 != 0 )
         throw CannotReadFits( path, n < 0 ? std::strerror( errno ) : "the file ends within its data" );
      sum = OnesComplementSum( chunk.data(), std::size_t( n ), sum );
      offset += n;
   }
   if ( sum != declared )
      throw UnreadableFitsData( path, "its data does not match its DATASUM" );
}

} // namespace corvane_host
