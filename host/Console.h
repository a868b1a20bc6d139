#pragma once

#include "ProgressDisplay.h"

#include "platform/HostApi.h"

#include <csignal>
#include <cstddef>
#include <string_view>

namespace corvane_host
{

// The host's console: shows the progress that modules report and lets the
// user abort the running process with Ctrl+C while the process allows it.
//
// While abort is enabled, SIGINT only records a request (the previous handler
// is back once abort is disabled, so Ctrl+C ends the program at any other
// time). The next status report answers the request with true, and the
// module then raises pcl::ProcessAborted. A request not answered is dropped
// when abort is disabled.
class Console
{
public:
   static Console& Instance();

   void EnableAbort();
   void DisableAbort();
   bool IsAbortEnabled() const { return m_abortEnabled; }

   // What Ctrl+C does while abort is enabled; safe in a signal handler.
   static void RequestAbort() noexcept;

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
   bool m_abortEnabled = false;
   struct sigaction m_previousHandler = {};
   std::size_t m_reportsUntilPress = 0;
};

} // namespace corvane_host
