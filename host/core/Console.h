#pragma once

#include "core/ProgressDisplay.h"

#include "platform/HostApi.h"

#include <csignal>
#include <cstddef>
#include <string>
#include <string_view>

namespace corvane_host
{

// The host's console: shows the progress that modules report, lets the user
// abort the running process with Ctrl+C while the process allows it, and
// leaves nothing behind when a signal ends the program.
//
// Its signal handlers (SIGINT, SIGTERM, SIGHUP), once installed, stay for the
// rest of the program. While abort is enabled, SIGINT only records a
// request: the next status report answers it with true, and the module then
// raises pcl::ProcessAborted; a request not answered is dropped when abort is
// disabled. At any other time SIGINT removes the temporary files registered
// below, says "Process aborted" on stderr and ends the program with status 1;
// SIGTERM and SIGHUP remove them and end the program by the signal itself.
class Console
{
public:
   static Console& Instance();

   // Installs the signal handlers; later calls do nothing.
   void InstallSignalHandlers();

   // Enabling abort installs the signal handlers.
   void EnableAbort();
   void DisableAbort();
   bool IsAbortEnabled() const;

   // What Ctrl+C does while abort is enabled; safe in a signal handler.
   static void RequestAbort() noexcept;

   // A named temporary file that a signal ending the program removes, until
   // it is forgotten (a few at a time). Throws pcl::Error when too long or too
   // many.
   void RemoveOnSignal( const std::string& path );
   void ForgetOnSignal( const std::string& path );

   // Shows a status monitor's progress. True when the user asked to abort
   // while abort is enabled.
   bool Report( pcl::StatusEvent event, std::string_view info, std::size_t count, std::size_t total );

   // The monitored operation is over: the display closes what it left open.
   void EndProgress();

   // Where progress goes (stderr unless replaced); null restores stderr.
   void SetDisplay( ProgressDisplay* display );

   // Testing aid: the user presses Ctrl+C at the n-th status report from now
   // on, counting from 1; 0 never. The press is answered by the first report
   // made while abort is enabled, that one or a later one.
   void PressCtrlCAtReport( std::size_t n );

private:
   Console() = default;

   ProgressDisplay* m_display = nullptr;
   bool m_handlersInstalled = false;
   std::size_t m_reportsUntilPress = 0;
};

// Holds back SIGINT, SIGTERM and SIGHUP while it lives (they arrive when it
// goes), so that a step and its bookkeeping cannot be separated by them.
class HeldSignals
{
public:
   HeldSignals();
   ~HeldSignals();

   HeldSignals( const HeldSignals& ) = delete;
   HeldSignals& operator=( const HeldSignals& ) = delete;

private:
   sigset_t m_previous;
};

} // namespace corvane_host
