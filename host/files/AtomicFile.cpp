#include "files/AtomicFile.h"

#include "core/Console.h"

#include "platform/Error.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvane_host
{

namespace
{

// Longest chain of symbolic links followed, as the system's own limit.
constexpr int maximumLinks = 40;

// A short hidden name in the folder, whatever the length of the destination's
// own name: ".corvane-" and six characters of XXXXXX or a random suffix.
std::string TemporaryName( const std::string& folder, const std::string& suffix )
{
   return folder + "/.corvane-" + suffix;
}

std::string RandomSuffix()
{
   static unsigned long counter = 0;
   unsigned long value = static_cast<unsigned long>( getpid() ) * 2654435761u + ++counter * 40503u
                         + static_cast<unsigned long>( std::chrono::steady_clock::now().time_since_epoch().count() );
   static const char digits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
   std::string suffix;
   for ( int i = 0; i < 6; ++i, value /= 36 )
      suffix += digits[value % 36];
   return suffix;
}

std::string FolderOf( const std::string& path )
{
   const std::size_t slash = path.find_last_of( '/' );
   if ( slash == std::string::npos )
      return ".";
   return slash == 0 ? "/" : path.substr( 0, slash );
}

mode_t CurrentUmask()
{
   const mode_t mask = umask( 0 );
   umask( mask );
   return mask;
}

std::mutex s_fileSizeLimitMutex;
int s_fileSizeLimitUsers = 0;
struct sigaction s_fileSizeLimitAction = {};  // the disposition before the first user

} // namespace

FileSizeLimitSignalIgnored::FileSizeLimitSignalIgnored()
{
   const std::lock_guard lock( s_fileSizeLimitMutex );
   if ( s_fileSizeLimitUsers++ > 0 )
      return;
   struct sigaction ignore = {};
   ignore.sa_handler = SIG_IGN;
   sigemptyset( &ignore.sa_mask );
   sigaction( SIGXFSZ, &ignore, &s_fileSizeLimitAction );
}

FileSizeLimitSignalIgnored::~FileSizeLimitSignalIgnored()
{
   const std::lock_guard lock( s_fileSizeLimitMutex );
   if ( --s_fileSizeLimitUsers == 0 )
      sigaction( SIGXFSZ, &s_fileSizeLimitAction, nullptr );
}

AtomicFile::AtomicFile( std::string path ) : m_path( std::move( path ) )
{
   ResolveDestination();
   CreateTemporary();
}

AtomicFile::~AtomicFile()
{
   if ( m_committed )
      return;
   m_file.Close();
   if ( !m_namedPath.empty() )
   {
      unlink( m_namedPath.c_str() );
      Forget();
   }
}

void AtomicFile::Fail( const std::string& reason ) const
{
   throw pcl::Error( "Cannot write '" + m_path + "': " + reason );
}

void AtomicFile::FailWithSystemReason() const
{
   Fail( SystemReason() );
}

// Follows symbolic links to the file they name; refuses a destination that
// exists and is not a regular file.
void AtomicFile::ResolveDestination()
{
   m_destination = m_path;
   for ( int links = 0;; ++links )
   {
      struct stat status = {};
      if ( lstat( m_destination.c_str(), &status ) != 0 )
      {
         if ( errno != ENOENT )
            FailWithSystemReason();
         break;
      }
      if ( !S_ISLNK( status.st_mode ) )
      {
         if ( !S_ISREG( status.st_mode ) )
            Fail( "it is " + KindOfFile( status.st_mode ) + ", not a regular file." );
         m_replaces = true;
         m_mode = status.st_mode & 07777;
         break;
      }
      if ( links == maximumLinks )
         Fail( "too many levels of symbolic links." );
      std::string target( std::size_t( status.st_size > 0 ? status.st_size : 4096 ) + 1, '\0' );
      const ssize_t length = readlink( m_destination.c_str(), target.data(), target.size() );
      if ( length < 0 )
         FailWithSystemReason();
      target.resize( std::size_t( length ) );
      m_destination = target.front() == '/' ? target : FolderOf( m_destination ) + "/" + target;
   }
   m_folder = FolderOf( m_destination );
}

void AtomicFile::CreateTemporary()
{
   m_file = FileDescriptor( open( m_folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666 ) );
   if ( m_file.IsOpen() )
      return;
   if ( errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL )
      return CreateNamedTemporary();
   if ( errno == ENOENT || errno == ENOTDIR )
      Fail( "the folder '" + m_folder + "' does not exist." );
   FailWithSystemReason();
}

// Without unnamed files: a named one, registered for removal on a signal
// before it exists.
void AtomicFile::CreateNamedTemporary()
{
   std::string name = TemporaryName( m_folder, "XXXXXX" );
   const HeldSignals held;
   m_file = FileDescriptor( mkostemp( name.data(), O_CLOEXEC ) );
   // The folder is there (the unnamed file found it), yet a new name in it
   // is "not found": a folder of the system's own, such as /proc, whose
   // files are made by the system only.
   if ( !m_file.IsOpen() && errno == ENOENT )
      Fail( "the folder '" + m_folder + "' does not take new files." );
   if ( !m_file.IsOpen() )
      FailWithSystemReason();
   m_namedPath = name;
   Console::Instance().RemoveOnSignal( m_namedPath );
}

// Gives the unnamed file a fresh temporary name in its folder.
std::string AtomicFile::LinkIntoFolder()
{
   const std::string procPath = "/proc/self/fd/" + std::to_string( m_file.Get() );
   for ( int attempt = 0; attempt < 100; ++attempt )
   {
      const std::string name = TemporaryName( m_folder, RandomSuffix() );
      const HeldSignals held;
      if ( linkat( AT_FDCWD, procPath.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW ) != 0
           && linkat( m_file.Get(), "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH ) != 0 )
      {
         if ( errno == EEXIST )
            continue;
         FailWithSystemReason();
      }
      Console::Instance().RemoveOnSignal( name );
      return name;
   }
   Fail( "no free temporary name in '" + m_folder + "'." );
}

void AtomicFile::Commit()
{
   if ( fchmod( m_file.Get(), m_replaces ? m_mode : ( 0666 & ~CurrentUmask() ) ) != 0 || fsync( m_file.Get() ) != 0 )
      FailWithSystemReason();
   if ( m_namedPath.empty() )
      m_namedPath = LinkIntoFolder();
   {
      const HeldSignals held;
      if ( rename( m_namedPath.c_str(), m_destination.c_str() ) != 0 )
         FailWithSystemReason();
      Forget();
      m_namedPath.clear();
      m_committed = true;
   }
   if ( !m_file.Close() )
      FailWithSystemReason();
   // The new name on disk too, as far as the folder allows.
   const FileDescriptor folder( open( m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC ) );
   if ( folder.IsOpen() )
      fsync( folder.Get() );
}

void AtomicFile::Forget()
{
   Console::Instance().ForgetOnSignal( m_namedPath );
}

} // namespace corvane_host
