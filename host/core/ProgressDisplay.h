#pragma once

#include "platform/HostApi.h"

#include <cstddef>
#include <cstdio>
#include <string_view>

namespace corvane_host
{

// Where the console shows the progress of a status monitor.
class ProgressDisplay
{
public:
   virtual ~ProgressDisplay() = default;

   virtual void Show( pcl::StatusEvent event, std::string_view info, std::size_t count, std::size_t total ) = 0;

   // The monitored operation is over (finished, failed or aborted): whatever
   // the display left open is closed.
   virtual void End() {}
};

// Progress on a stream (stderr): on a terminal, a bar redrawn in place with
// the text and count/total; elsewhere, plain lines at initialisation, at each
// update (the status monitor throttles updates to a few per second) and at
// completion.
class StreamProgress : public ProgressDisplay
{
public:
   StreamProgress( std::FILE* stream, bool isTerminal ) : m_stream( stream ), m_isTerminal( isTerminal ) {}

   // stderr, as a bar when it is a terminal.
   static StreamProgress& StandardError();

   void Show( pcl::StatusEvent event, std::string_view info, std::size_t count, std::size_t total ) override;
   void End() override;

private:
   void DrawBar( std::string_view info, std::size_t count, std::size_t total );
   void WriteLine( pcl::StatusEvent event, std::string_view info, std::size_t count, std::size_t total );

   std::FILE* m_stream;
   bool m_isTerminal;
   bool m_barOpen = false;
};

} // namespace corvane_host
