#include "imagefiles/FitsDescriptorDriver.h"

#include "platform/Error.h"

#include <fitsio.h>
// cfitsio's internal header, for the registration of a driver; it declares
// its functions without C linkage.
extern "C"
{
#include <fitsio2.h>
}

#include <cerrno>
#include <charconv>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace corvane_host
{

namespace
{

constexpr const char* urlPrefix = "corvanefd://";

int s_lastError = 0;

int NoOperation()
{
   return 0;
}

int NoOption( int )
{
   return 0;
}

int NoOptions( int* options )
{
   *options = 0;
   return 0;
}

int Version( int* version )
{
   *version = 1;
   return 0;
}

int CheckFile( char*, char*, char* )
{
   return 0;
}

// The descriptor a name after the prefix stands for.
int Attach( char* name, int* handle )
{
   int descriptor = -1;
   const char* end = name + std::strlen( name );
   const auto [last, error] = std::from_chars( name, end, descriptor );
   if ( error != std::errc() || last != end || descriptor < 0 )
      return FILE_NOT_OPENED;
   *handle = descriptor;
   // A name must be all digits and non-negative. For example, "12" gives handle 12, while "12a" or
   // "-1" gives FILE_NOT_OPENED. The rewind makes cfitsio start at offset 0 wherever the host left
   // the descriptor.
   return lseek( descriptor, 0, SEEK_SET ) == 0 ? 0 : FILE_NOT_OPENED;
}

int Open( char* name, int, int* handle )
{
   return Attach( name, handle );
}

int Create( char* name, int* handle )
{
   return Attach( name, handle );
}

int Truncate( int handle, LONGLONG size )
{
   if ( ftruncate( handle, off_t( size ) ) == 0 )
      return 0;
   s_lastError = errno;
   return WRITE_ERROR;
}

int Detach( int )
{
   return 0;
}

int Remove( char* )
{
   return 0;
}

int Size( int handle, LONGLONG* size )
{
   struct stat status = {};
   if ( fstat( handle, &status ) != 0 )
      return READ_ERROR;
   *size = LONGLONG( status.st_size );
   return 0;
}

int Seek( int handle, LONGLONG offset )
{
   // lseek returns the resulting offset, so success means that it equals the offset asked for.
   return lseek( handle, off_t( offset ), SEEK_SET ) == off_t( offset ) ? 0 : SEEK_ERROR;
}

// As cfitsio's own file driver: nothing read at the end is the end of the
// file, less than asked a read error.
int Read( int handle, void* buffer, long count )
{
   auto* bytes = static_cast<char*>( buffer );
   long done = 0;
   while ( done < count )
   {
      const ssize_t n = read( handle, bytes + done, size_t( count - done ) );
      if ( n < 0 && errno == EINTR )
         continue;
      if ( n < 0 )
         s_lastError = errno;
      if ( n <= 0 )
         return done == 0 && n == 0 ? END_OF_FILE : READ_ERROR;
      done += n;
   }
   return 0;
}

int Write( int handle, void* buffer, long count )
{
   const auto* bytes = static_cast<const char*>( buffer );
   long done = 0;
   while ( done < count )
   {
      const ssize_t n = write( handle, bytes + done, size_t( count - done ) );
      if ( n < 0 && errno == EINTR )
         continue;
      if ( n <= 0 )
      {
         // A write that returns 0 sets no errno, so ENOSPC is recorded to give the message a
         // reason.
         s_lastError = n < 0 ? errno : ENOSPC;
         return WRITE_ERROR;
      }
      done += n;
   }
   return 0;
}

void RegisterOnce()
{
   // The lambda runs once per process, because this is a function-local static. Its status is
   // kept, so every later call throws again if initialisation or registration failed.
   static const int status = [] {
      int initialised = fits_init_cfitsio();
      if ( initialised != 0 )
         return initialised;
      return fits_register_driver( const_cast<char*>( urlPrefix ), NoOperation, NoOperation, NoOption, NoOptions,
                                   Version, CheckFile, Open, Create, Truncate, Detach, Remove, Size, NoOption,
                                   Seek, Read, Write );
   }();
   if ( status != 0 )
      throw pcl::Error( "Cannot prepare the FITS library to read and write files (status " + std::to_string( status )
                        + ")." );
}

} // namespace

std::string DescriptorUrl( int descriptor )
{
   RegisterOnce();
   return urlPrefix + std::to_string( descriptor );
}

int LastDescriptorError()
{
   return s_lastError;
}

void ClearDescriptorError()
{
   s_lastError = 0;
}

} // namespace corvane_host
