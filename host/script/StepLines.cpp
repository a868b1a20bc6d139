#include "script/StepLines.h"

#include "core/Console.h"

#include <algorithm>

namespace corvane_host
{

StepLines::StepLines( ProgressDisplay& shown, std::function<std::optional<Fault>( const ScriptLine& )> run )
   : m_shown( shown ), m_run( std::move( run ) )
{
}

void StepLines::Add( std::size_t step, ScriptLine line )
{
   m_lines.push_back( { step, std::move( line ) } );
}

std::optional<StepLines::Fault> StepLines::TakeFault()
{
   return std::exchange( m_fault, std::nullopt );
}

void StepLines::Show( pcl::StatusEvent event, std::string_view info, std::size_t count, std::size_t total )
{
   m_shown.Show( event, info, count, total );
   ++m_reports;
   RunLinesOfReport();
}

// An execution that reported is over: lines of later reports stay for the
// next one. Counting starts again.
void StepLines::End()
{
   m_reports = 0;
   m_shown.End();
}

// The lines of this report, in the script's order; after a fault the rest
// are dropped and the execution is asked to abort, so that the script ends.
void StepLines::RunLinesOfReport()
{
   while ( !m_fault )
   {
      const auto due = std::find_if( m_lines.begin(), m_lines.end(),
                                     [&]( const StepLine& waiting ) { return waiting.step == m_reports; } );
      if ( due == m_lines.end() )
         return;
      const ScriptLine line = std::move( due->line );
      m_lines.erase( due );
      m_fault = m_run( line );
   }
   m_lines.clear();
   Console::RequestAbort();
}

} // namespace corvane_host
