/*
 * Owns descriptors and opens regular files for reading; SystemReason reads errno, so it must be
 * called right after the failing call.
 */
#include "files/RegularFiles.h"

#include "platform/Error.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvane_host
{

FileDescriptor::~FileDescriptor()
{
   Close();
}

// The moved-from object holds -1, so its destructor closes nothing.
FileDescriptor::FileDescriptor( FileDescriptor&& other ) noexcept
   : m_descriptor( std::exchange( other.m_descriptor, -1 ) )
{
}

FileDescriptor& FileDescriptor::operator=( FileDescriptor&& other ) noexcept
{
   // Moving an object into itself would otherwise close its own descriptor.
   if ( this != &other )
   {
      Close();
      m_descriptor = std::exchange( other.m_descriptor, -1 );
   }
   return *this;
}

bool FileDescriptor::Close()
{
   if ( m_descriptor < 0 )
      return true;
   // The number is forgotten before close, so it is never closed twice, even when close reports an
   // error.
   return ::close( std::exchange( m_descriptor, -1 ) ) == 0;
}

std::string KindOfFile( mode_t mode )
{
   if ( S_ISDIR( mode ) )
      return "a directory";
   if ( S_ISFIFO( mode ) )
      return "a FIFO";
   if ( S_ISCHR( mode ) )
      return "a character device";
   if ( S_ISBLK( mode ) )
      return "a block device";
   if ( S_ISSOCK( mode ) )
      return "a socket";
   if ( S_ISLNK( mode ) )
      return "a symbolic link";
   return "not a regular file";
}

RegularFile OpenRegularFile( const std::string& path )
{
   // Non-blocking, so that opening a FIFO without a writer does not wait.
   FileDescriptor file( open( path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY ) );
   if ( !file.IsOpen() )
      throw pcl::Error( "Cannot read '" + path + "': " + SystemReason() );
   struct stat status = {};
   if ( fstat( file.Get(), &status ) != 0 )
      throw pcl::Error( "Cannot read '" + path + "': " + SystemReason() );
   if ( !S_ISREG( status.st_mode ) )
      throw pcl::Error( "Cannot read '" + path + "': it is " + KindOfFile( status.st_mode ) + ", not a regular file." );
   // Once the file is known to be regular, reads are made blocking again.
   fcntl( file.Get(), F_SETFL, fcntl( file.Get(), F_GETFL ) & ~O_NONBLOCK );
   return { std::move( file ), int64_t( status.st_size ) };
}

std::string SystemReason()
{
   return std::strerror( errno );
}

} // namespace corvane_host
