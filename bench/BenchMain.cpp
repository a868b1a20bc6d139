#include "BenchSummary.h"

#include "core/Console.h"
#include "core/ProgressDisplay.h"

#include <benchmark/benchmark.h>

namespace
{

// The progress of the executions measured would break up the figures.
class NoProgress : public corvane_host::ProgressDisplay
{
public:
   void Show( pcl::StatusEvent, std::string_view, std::size_t, std::size_t ) override {}
};

} // namespace

// Runs the selected benchmarks, then prints the registered summaries.
int main( int argc, char** argv )
{
   benchmark::Initialize( &argc, argv );
   if ( benchmark::ReportUnrecognizedArguments( argc, argv ) )
      return 1;
   NoProgress noProgress;
   corvane_host::Console::Instance().SetDisplay( &noProgress );
   benchmark::RunSpecifiedBenchmarks();
   benchmark::Shutdown();
   corvane_host::Console::Instance().SetDisplay( nullptr );
   for ( const auto& print : benchsummary::Printers() )
      print();
   return 0;
}
