/*
 * Starts a program as a child with posix_spawn, then lets its owner kill, probe and reap it. The
 * constructor gathers the spawn's settings in a SpawnSettings that lives only for the call:
 * signals reset, a process group of its own, standard streams on /dev/null, and handed descriptors
 * placed from copies that CopiesAbove numbers out of the way. Wait sets m_reaped, which Kill,
 * IsStopped and the destructor check, so a reaped id is never signalled or waited for again.
 */
#include "files/ChildProcess.h"

#include "files/RegularFiles.h"

#include "platform/Error.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// The child gets this process's environment as it is at the spawn.
extern char** environ;

namespace corvane_host
{

namespace
{

// posix_spawn's attributes and file actions, destroyed with this object.
class SpawnSettings
{
public:
   SpawnSettings()
   {
      posix_spawnattr_init( &attributes );
      posix_spawn_file_actions_init( &actions );
   }
   ~SpawnSettings()
   {
      posix_spawn_file_actions_destroy( &actions );
      posix_spawnattr_destroy( &attributes );
   }
   SpawnSettings( const SpawnSettings& ) = delete;
   SpawnSettings& operator=( const SpawnSettings& ) = delete;

   posix_spawnattr_t attributes;
   posix_spawn_file_actions_t actions;
};

pcl::Error CannotStart( const std::string& program )
{
   return pcl::Error( "Cannot start '" + program + "': " + SystemReason() );
}

} // namespace

ChildProcess::ChildProcess( const std::string& program, const std::vector<std::string>& arguments,
                            const std::vector<Handed>& handed )
{
   SpawnSettings settings;
   sigset_t none, all;
   sigemptyset( &none );
   sigfillset( &all );
   posix_spawnattr_setsigmask( &settings.attributes, &none );
   posix_spawnattr_setsigdefault( &settings.attributes, &all );
   // Group 0 makes the child's process group id equal to its own process id.
   posix_spawnattr_setpgroup( &settings.attributes, 0 );
   posix_spawnattr_setflags( &settings.attributes,
                             POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP );
   for ( int standard : { STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO } )
      posix_spawn_file_actions_addopen( &settings.actions, standard, "/dev/null",
                                        standard == STDIN_FILENO ? O_RDONLY : O_WRONLY, 0 );
   // Copies above the standard descriptors and every number handed (closed
   // here on exec), each then placed at its number (dup2 clears
   // close-on-exec there).
   std::vector<int> descriptors;
   int highest = STDERR_FILENO;
   for ( const Handed& h : handed )
   {
      descriptors.push_back( h.descriptor );
      highest = std::max( highest, h.as );
   }
   // Example: handed {7 as 3} and {3 as 7} give highest 7 and copies at 8 and 9, then dup2 8 to 3
   // and 9 to 7; placing 7 at 3 directly would overwrite 3 before it reached 7. The copies stay
   // open until posix_spawn has run and close when the vector goes.
   const std::vector<FileDescriptor> copies = CopiesAbove( descriptors, highest );
   for ( std::size_t i = 0; i < handed.size(); ++i )
   {
      if ( !copies[i].IsOpen() )
         throw CannotStart( program );
      // These actions run after the /dev/null opens, so a descriptor handed as 0, 1 or 2 takes
      // that stream's place.
      posix_spawn_file_actions_adddup2( &settings.actions, copies[i].Get(), handed[i].as );
   }
   std::vector<char*> argv;
   for ( const std::string& argument : arguments )
      argv.push_back( const_cast<char*>( argument.c_str() ) );
   argv.push_back( nullptr );
   const int error = posix_spawn( &m_id, program.c_str(), &settings.actions, &settings.attributes, argv.data(),
                                  environ );
   if ( error != 0 )
   {
      // posix_spawn returns its error instead of setting errno, which CannotStart reads.
      errno = error;
      throw CannotStart( program );
   }
}

ChildProcess::~ChildProcess()
{
   if ( !m_reaped )
   {
      Kill();
      Wait();
   }
}

void ChildProcess::Kill()
{
   // Once reaped, the id may belong to another process, so it is not signalled.
   if ( !m_reaped )
      ::kill( m_id, SIGKILL );
}

bool ChildProcess::IsStopped() const
{
   // Asks without reaping or taking the stop's report (WNOWAIT).
   siginfo_t info = {};
   // With WNOHANG and nothing stopped, waitid returns 0 and leaves si_pid at the 0 it was set to,
   // so si_pid tells a report from none.
   return !m_reaped && waitid( P_PID, id_t( m_id ), &info, WSTOPPED | WNOHANG | WNOWAIT ) == 0
          && info.si_pid == m_id;
}

ChildEnd ChildProcess::Wait()
{
   int status = 0;
   // Interrupted waits are repeated; any other failure marks it reaped and reports an end by
   // SIGKILL.
   while ( waitpid( m_id, &status, 0 ) < 0 )
      if ( errno != EINTR )
      {
         m_reaped = true;
         return { true, SIGKILL };
      }
   m_reaped = true;
   if ( WIFSIGNALED( status ) )
      return { true, WTERMSIG( status ) };
   return { false, WEXITSTATUS( status ) };
}

std::vector<FileDescriptor> CopiesAbove( const std::vector<int>& descriptors, int highest )
{
   std::vector<FileDescriptor> copies;
   for ( int descriptor : descriptors )
      copies.emplace_back( fcntl( descriptor, F_DUPFD_CLOEXEC, highest + 1 ) );
   return copies;
}

std::string SignalName( int signal )
{
   const char* abbreviation = sigabbrev_np( signal );
   return abbreviation != nullptr ? "SIG" + std::string( abbreviation ) : "signal " + std::to_string( signal );
}

} // namespace corvane_host
