/*
 * Holds the one console's abort and progress state. Ctrl+C during a span where abort is enabled
 * only sets a flag from the signal handler, and the next Report turns that flag into a true
 * answer. A countdown set by PressCtrlCAtReport can raise the same request without a real signal.
 */
#include "Console.h"

namespace corvane_host
{

namespace
{

// Written by RequestAbort, from the handler or from a counted report; a volatile sig_atomic_t is a
// type a signal handler may write.
volatile std::sig_atomic_t s_abortRequested = 0;

extern "C" void OnInterrupt( int )
{
   Console::RequestAbort();
}

} // namespace

Console& Console::Instance()
{
   static Console console;
   return console;
}

void Console::RequestAbort() noexcept
{
   s_abortRequested = 1;
}

void Console::EnableAbort()
{
   if ( m_abortEnabled )
      return;
   // The old action is saved for DisableAbort to put back; with sa_flags zero the handler stays
   // installed after each signal.
   struct sigaction action = {};
   action.sa_handler = OnInterrupt;
   sigemptyset( &action.sa_mask );
   sigaction( SIGINT, &action, &m_previousHandler );
   m_abortEnabled = true;
}

void Console::DisableAbort()
{
   if ( !m_abortEnabled )
      return;
   sigaction( SIGINT, &m_previousHandler, nullptr );
   m_abortEnabled = false;
   // Drops an unanswered request so it cannot abort a later enabled span.
   s_abortRequested = 0;
}

bool Console::Report( pcl::StatusEvent event, std::string_view info, std::size_t count, std::size_t total )
{
   // Counts down even while abort is disabled; the request made at zero then waits for the first
   // report made while abort is enabled.
   if ( m_reportsUntilPress > 0 && --m_reportsUntilPress == 0 )
      RequestAbort();
   ( m_display != nullptr ? *m_display : StreamProgress::StandardError() ).Show( event, info, count, total );
   return m_abortEnabled && s_abortRequested != 0;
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

} // namespace corvane_host
