/*
 * Wraps a cfitsio handle that is opened through the descriptor driver. The driver's last error is
 * cleared first, so any errno seen later comes from this file. Every status passes through Check.
 * Check turns MEMORY_ALLOCATION into std::bad_alloc and prefers the errno the driver recorded over
 * cfitsio's text. It also supplies text for four statuses. After writing, the caller must call
 * Close to learn of a failure to flush, because the destructor discards the status.
 */
#include "imagefiles/FitsFile.h"

#include "imagefiles/FitsDescriptorDriver.h"

#include "platform/Error.h"

#include <cstring>
#include <new>

namespace corvane_host
{

namespace
{

// The FITS library's text for a status; a status its table leaves out
// ("unknown error status") by the meaning its header gives it.
std::string FitsMessage( int status )
{
   switch ( status )
   {
   case OVERFLOW_ERR:
      return "overflow during data type conversion";
   case NO_COMPRESSED_TILE:
      return "a compressed tile is missing";
   case UNKNOWN_EXT:
      return "unrecognizable FITS extension type";
   case BAD_TFORM_DTYPE:
      return "unrecognizable TFORM data type code";
   default:
      break;
   }
   char text[FLEN_ERRMSG] = {};
   fits_get_errstatus( status, text );
   return text;
}

} // namespace

FitsFile::FitsFile( int descriptor, const std::string& path, Mode mode ) : m_path( path )
{
   ClearDescriptorError();
   const std::string url = DescriptorUrl( descriptor );
   int status = 0;
   if ( mode == Mode::Create )
      fits_create_file( &m_file, url.c_str(), &status );
   else
      fits_open_file( &m_file, url.c_str(), READONLY, &status );
   if ( status != 0 )
   {
      // Reset so that the destructor does not close a handle that cfitsio never opened.
      m_file = nullptr;
      Check( status, mode == Mode::Create ? "create" : "open" );
   }
}

FitsFile::~FitsFile()
{
   int status = 0;
   if ( m_file != nullptr )
      fits_close_file( m_file, &status );
}

void FitsFile::Check( int status, const char* doing ) const
{
   if ( status == 0 )
      return;
   if ( status == MEMORY_ALLOCATION )
      throw std::bad_alloc();
   const int systemError = LastDescriptorError();
   throw pcl::Error( "Cannot " + std::string( doing ) + " FITS file '" + m_path
                     + "': " + ( systemError != 0 ? std::strerror( systemError ) : FitsMessage( status ) ) );
}

void FitsFile::Close()
{
   int status = 0;
   fits_close_file( m_file, &status );
   // Nulled even when closing fails, so the destructor never closes the handle a second time.
   m_file = nullptr;
   Check( status, "write" );
}

double FitsFile::KeywordOr( const char* name, double fallback ) const
{
   int status = 0;
   double value = fallback;
   fits_read_key( m_file, TDOUBLE, name, &value, nullptr, &status );
   // A missing keyword is no error: for example, a header without BZERO returns the fallback.
   if ( status == KEY_NO_EXIST )
      return fallback;
   Check( status, "read" );
   return value;
}

} // namespace corvane_host
