/*
 * Keeps the abort and removal state in file-scope storage of signal-safe types that OnSignal
 * reads, and installs OnSignal for SIGINT, SIGTERM and SIGHUP. Paths are registered and forgotten
 * while HeldSignals holds those signals back, so the handler never sees a half-written slot.
 * Report counts down the simulated Ctrl+C and answers true only when a request is pending while
 * abort is enabled.
 */
#include "core/Console.h"

#include "platform/Error.h"

#include <cstring>

#include <unistd.h>

namespace corvane_host
{

namespace
{

volatile std::sig_atomic_t s_abortEnabled = 0;
volatile std::sig_atomic_t s_abortRequested = 0;

// Named temporary files to remove on a signal: fixed storage, which a signal
// handler may read.
constexpr std::size_t removalSlots = 4;
constexpr std::size_t removalPathLength = 4096;
char s_removalPaths[removalSlots][removalPathLength];
volatile std::sig_atomic_t s_removalUsed[removalSlots];

const int s_endingSignals[] = { SIGINT, SIGTERM, SIGHUP };

// Calls only unlink, which may be called from a signal handler.
void RemoveRegisteredFiles() noexcept
{
   for ( std::size_t i = 0; i < removalSlots; ++i )
      if ( s_removalUsed[i] != 0 )
         unlink( s_removalPaths[i] );
}

extern "C" void OnSignal( int signal )
{
   if ( signal == SIGINT && s_abortEnabled != 0 )
   {
      Console::RequestAbort();
      return;
   }
   RemoveRegisteredFiles();
   if ( signal == SIGINT )
   {
      static const char message[] = "\ncorvane-host: Process aborted\n";
      [[maybe_unused]] ssize_t written = write( STDERR_FILENO, message, sizeof( message ) - 1 );
      // _exit ends the program at once without running destructors or atexit handlers, which a
      // signal handler must not run.
      _exit( 1 );
   }
   // Restoring the default action and raising the signal again ends the program by this signal.
   // The signal is blocked while the handler runs, so it takes effect once the handler returns.
   std::signal( signal, SIG_DFL );
   std::raise( signal );
}

} // namespace

Console& Console::Instance()
{
   static Console console;
   return console;
}

void Console::InstallSignalHandlers()
{
   if ( m_handlersInstalled )
      return;
   struct sigaction action = {};
   action.sa_handler = OnSignal;
   sigemptyset( &action.sa_mask );
   // Each ending signal is blocked while the handler runs, so one cannot interrupt another's file
   // removal.
   for ( int signal : s_endingSignals )
      sigaddset( &action.sa_mask, signal );
   for ( int signal : s_endingSignals )
      sigaction( signal, &action, nullptr );
   m_handlersInstalled = true;
}

void Console::RequestAbort() noexcept
{
   s_abortRequested = 1;
}

void Console::EnableAbort()
{
   InstallSignalHandlers();
   s_abortEnabled = 1;
}

void Console::DisableAbort()
{
   s_abortEnabled = 0;
   // A request left over from an earlier process is dropped so that it cannot abort the next one.
   s_abortRequested = 0;
}

bool Console::IsAbortEnabled() const
{
   return s_abortEnabled != 0;
}

void Console::RemoveOnSignal( const std::string& path )
{
   // The >= leaves room for the terminating null that memcpy copies.
   if ( path.size() >= removalPathLength )
      throw pcl::Error( "Cannot write '" + path + "': the path is too long." );
   const HeldSignals held;
   for ( std::size_t i = 0; i < removalSlots; ++i )
      if ( s_removalUsed[i] == 0 )
      {
         // The path is copied before its slot is marked used, so the handler reads only complete
         // paths. Registering the same path twice uses two slots.
         std::memcpy( s_removalPaths[i], path.c_str(), path.size() + 1 );
         s_removalUsed[i] = 1;
         return;
      }
   throw pcl::Error( "Cannot write '" + path + "': too many files are being written at once." );
}

void Console::ForgetOnSignal( const std::string& path )
{
   const HeldSignals held;
   for ( std::size_t i = 0; i < removalSlots; ++i )
      if ( s_removalUsed[i] != 0 && path == s_removalPaths[i] )
      {
         s_removalUsed[i] = 0;
         return;
      }
}

bool Console::Report( pcl::StatusEvent event, std::string_view info, std::size_t count, std::size_t total )
{
   // Example: with n = 3 the countdown goes 2, 1, 0, and the third report requests the abort.
   if ( m_reportsUntilPress > 0 && --m_reportsUntilPress == 0 )
      RequestAbort();
   ( m_display != nullptr ? *m_display : StreamProgress::StandardError() ).Show( event, info, count, total );
   return s_abortEnabled != 0 && s_abortRequested != 0;
}

void Console::EndProgress()
{
   ( m_display != nullptr ? *m_display : StreamProgress::StandardError() ).End();
}

void Console::SetDisplay( ProgressDisplay* display )
{
   m_display = display;
}

void Console::PressCtrlCAtReport( std::size_t n )
{
   m_reportsUntilPress = n;
}

HeldSignals::HeldSignals()
{
   sigset_t held;
   sigemptyset( &held );
   for ( int signal : s_endingSignals )
      sigaddset( &held, signal );
   // SIG_BLOCK adds to the current mask and saves the previous one, which the destructor restores
   // exactly, so nested holds unwind correctly.
   sigprocmask( SIG_BLOCK, &held, &m_previous );
}

HeldSignals::~HeldSignals()
{
   sigprocmask( SIG_SETMASK, &m_previous, nullptr );
}

} // namespace corvane_host
