#include "BenchSummary.h"

#include <benchmark/benchmark.h>

// Runs the selected benchmarks, then prints the registered summaries.
int main( int argc, char** argv )
{
   benchmark::Initialize( &argc, argv );
   if ( benchmark::ReportUnrecognizedArguments( argc, argv ) )
      return 1;
   benchmark::RunSpecifiedBenchmarks();
   benchmark::Shutdown();
   for ( const auto& print : benchsummary::Printers() )
      print();
   return 0;
}
