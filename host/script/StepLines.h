#pragma once

#include "core/ProgressDisplay.h"
#include "script/ScriptLines.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace corvane_host
{

// Lines of a script that run while an execution runs, at the n-th report of
// its progress (counting from 1, the first being its start): the events a
// person sends while the progress display lets them in. Shows the progress
// on the display the person sees, then runs the lines of the report.
class StepLines : public ProgressDisplay
{
public:
   // A fault of the script: its message and line.
   using Fault = std::pair<std::string, int>;
   // run follows one line and returns its fault, if any.
   StepLines( ProgressDisplay& shown, std::function<std::optional<Fault>( const ScriptLine& )> run );

   // A line for the n-th report of the next execution that reports.
   void Add( std::size_t step, ScriptLine line );
   // Lines no execution has run yet.
   std::size_t Waiting() const { return m_lines.size(); }

   // The fault of a line that ran (its message and line), once. The
   // execution it ran in was asked to abort.
   std::optional<Fault> TakeFault();

   void Show( pcl::StatusEvent event, std::string_view info, std::size_t count, std::size_t total ) override;
   void End() override;

private:
   struct StepLine
   {
      std::size_t step;
      ScriptLine line;
   };

   void RunLinesOfReport();

   ProgressDisplay& m_shown;
   std::function<std::optional<Fault>( const ScriptLine& )> m_run;
   std::vector<StepLine> m_lines;
   std::size_t m_reports = 0;
   std::optional<Fault> m_fault;
};

} // namespace corvane_host
