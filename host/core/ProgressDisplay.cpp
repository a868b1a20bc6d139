/*
 * Shows a status monitor's progress on a stream: Show draws a bar rewritten in place on a
 * terminal, or writes one plain line per event elsewhere; m_barOpen tells End whether a bar line
 * still waits for its closing newline.
 */
#include "core/ProgressDisplay.h"

#include <unistd.h>

#include <algorithm>
#include <string>

namespace corvane_host
{

namespace
{

constexpr std::size_t barWidth = 30;

// The share of total done, in whole percent; a total of 0 is complete.
unsigned Percent( std::size_t count, std::size_t total )
{
   // Truncates: 1 of 3 gives 33, and 100 only once count reaches total.
   return total == 0 ? 100 : unsigned( double( count ) / double( total ) * 100 );
}

} // namespace

StreamProgress& StreamProgress::StandardError()
{
   // Built on the first call; whether stderr is a terminal is fixed then for the rest of the run.
   static StreamProgress display( stderr, isatty( STDERR_FILENO ) != 0 );
   return display;
}

void StreamProgress::Show( pcl::StatusEvent event, std::string_view info, std::size_t count, std::size_t total )
{
   if ( m_isTerminal )
   {
      DrawBar( info, count, total );
      // The finished bar stays on screen; End only ends its line.
      if ( event == pcl::StatusEvent::Completed )
         End();
   }
   else
      WriteLine( event, info, count, total );
}

void StreamProgress::End()
{
   // Without an open bar there is no line to finish, so nothing is written.
   if ( !m_barOpen )
      return;
   std::fputc( '\n', m_stream );
   std::fflush( m_stream );
   m_barOpen = false;
}

// "\r<info> [#########-----] count/total": the filled part is count/total of
// the bar's width.
void StreamProgress::DrawBar( std::string_view info, std::size_t count, std::size_t total )
{
   // Example: 7 of 20 fills 10.5 cells, truncated to 10 of 30; the min below keeps a count above
   // total from overflowing the bar.
   const std::size_t filled = total == 0 ? barWidth : std::size_t( double( count ) / double( total ) * barWidth );
   std::string bar( std::min( filled, barWidth ), '#' );
   bar.resize( barWidth, '-' );
   std::fprintf( m_stream, "\r%.*s [%s] %zu/%zu", int( info.size() ), info.data(), bar.c_str(), count, total );
   std::fflush( m_stream );
   m_barOpen = true;
}

void StreamProgress::WriteLine( pcl::StatusEvent event, std::string_view info, std::size_t count, std::size_t total )
{
   const int length = int( info.size() );
   switch ( event )
   {
   case pcl::StatusEvent::Initialized:
      std::fprintf( m_stream, "%.*s: %zu steps\n", length, info.data(), total );
      break;
   case pcl::StatusEvent::Updated:
      // The last update is followed by the completion line.
      if ( count < total )
         std::fprintf( m_stream, "%.*s: %zu/%zu (%u%%)\n", length, info.data(), count, total, Percent( count, total ) );
      break;
   case pcl::StatusEvent::Completed:
      std::fprintf( m_stream, "%.*s: done, %zu/%zu\n", length, info.data(), count, total );
      break;
   }
   std::fflush( m_stream );
}

} // namespace corvane_host
