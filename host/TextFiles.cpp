/*
 * Reads and writes whole files, turning each failure into a pcl::Error that names the path.
 * WriteFileAtomically writes into the AtomicFile's temporary path through WriteAll, syncs and
 * closes it, and only then commits.
 */
#include "TextFiles.h"

#include "imagefiles/AtomicFile.h"

#include "platform/Error.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <unistd.h>

namespace corvane_host
{

namespace
{

std::string SystemReason()
{
   // Must be called right after the failing call, before anything else can change errno.
   return std::strerror( errno );
}

void WriteAll( int descriptor, std::string_view text, const std::string& path )
{
   while ( !text.empty() )
   {
      // write may take less than asked: the loop drops what was written and sends the rest, and
      // EINTR retries without progress.
      ssize_t written = write( descriptor, text.data(), text.size() );
      if ( written < 0 )
      {
         if ( errno == EINTR )
            continue;
         throw pcl::Error( "Cannot write '" + path + "': " + SystemReason() );
      }
      text.remove_prefix( static_cast<std::size_t>( written ) );
   }
}

} // namespace

std::string ReadTextFile( const std::string& path )
{
   // Binary mode keeps the bytes as stored, with no line-ending translation.
   std::ifstream file( path, std::ios::binary );
   if ( !file )
      throw pcl::Error( "Cannot read '" + path + "': " + SystemReason() );
   std::ostringstream content;
   content << file.rdbuf();
   if ( file.bad() )
      throw pcl::Error( "Cannot read '" + path + "'." );
   return content.str();
}

void WriteFileAtomically( const std::string& path, std::string_view text )
{
   AtomicFile output( path );
   // O_EXCL makes the open fail rather than reuse a file already at the temporary path.
   const int descriptor = open( output.TemporaryPath().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666 );
   if ( descriptor < 0 )
      throw pcl::Error( "Cannot write '" + path + "': " + SystemReason() );
   try
   {
      WriteAll( descriptor, text, path );
      if ( fsync( descriptor ) != 0 )
         throw pcl::Error( "Cannot write '" + path + "': " + SystemReason() );
   }
   catch ( ... )
   {
      // The descriptor is closed before rethrowing so that it does not leak, and Commit is never
      // reached.
      close( descriptor );
      throw;
   }
   if ( close( descriptor ) != 0 )
      throw pcl::Error( "Cannot write '" + path + "': " + SystemReason() );
   // Reached only after the data was synced and the descriptor closed without error.
   output.Commit();
}

} // namespace corvane_host
