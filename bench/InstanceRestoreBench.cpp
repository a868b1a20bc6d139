// Memory and time of the instance command's road on a stored instance of
// 1,000,000 dab rows (and one brush row): restoring it from its file, then
// storing it again and writing it, as `corvane-host instance` does. The goal is a peak, above what the program
// held before, within a small multiple of the instance's tables in memory
// (4 bytes a cell): the file's text and the tables, not a document tree.

#include "AllocationCounter.h"
#include "BenchSummary.h"
#include "LoadedCorvane.h"

#include "core/InstanceStore.h"
#include "core/ModuleLoader.h"
#include "files/AtomicFile.h"
#include "files/TextFiles.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{

constexpr int rowCount = 1000000;
// Three 4-byte cells for each dab row (index, x, y) and four for the one brush row (size,
// softness, opacity, color): 1,000,000 × 12 + 16 = 12,000,016 bytes, about 11.4 MiB.
constexpr double tableBytes = double( rowCount ) * 3 * 4 + 4 * 4;
constexpr double boundInTables = 5;

// Filled by the benchmark and read by the summary, which runs after every benchmark has finished.
struct RestoreFigures
{
   std::size_t fileBytes = 0;
   std::size_t restorePeakBytes = 0;
   std::size_t commandPeakBytes = 0;
   double restoreSeconds = 0;
   double commandSeconds = 0;
};

// A function-local static, so the benchmark and the summary lambda share one object whatever order
// the statics are initialised in.
RestoreFigures& Figures()
{
   static RestoreFigures figures;
   return figures;
}

// Every dab row refers to brush row 0, the only one; x = i % 6000 and y = i % 4000 vary the
// numbers without randomness, and every row but the last ends with a comma.
std::string StoredText()
{
   std::string text = "{\n  \"process\": \"Corvane\",\n  \"version\": 256,\n  \"parameters\": {\n    \"sequence\": [\n";
   char row[96];
   for ( int i = 0; i < rowCount; ++i )
   {
      std::snprintf( row, sizeof( row ), "      { \"index\": 0, \"x\": %d, \"y\": %d }%s\n", i % 6000, i % 4000,
                     i + 1 < rowCount ? "," : "" );
      text += row;
   }
   return text + "    ],\n    \"brush\": [\n      { \"size\": 40, \"softness\": 0.5, \"opacity\": 0.5, \"color\": 1 }\n"
                 "    ]\n  }\n}\n";
}

double SecondsOf( const std::chrono::steady_clock::time_point& start )
{
   return std::chrono::duration<double>( std::chrono::steady_clock::now() - start ).count();
}

void BM_RestoreMillionRowInstance( benchmark::State& state )
{
   const corvane_host::LoadedModule& module = LoadedCorvane();
   char folder[] = "/tmp/corvane-bench-XXXXXX";
   if ( mkdtemp( folder ) == nullptr )
   {
      state.SkipWithError( "no temporary folder" );
      return;
   }
   const std::string input = std::string( folder ) + "/painting.json";
   const std::string output = std::string( folder ) + "/stored.json";
   {
      const std::string text = StoredText();
      corvane_host::WriteFileAtomically( input, text );
      Figures().fileBytes = text.size();
   }
   for ( auto _ : state )
   {
      auto start = std::chrono::steady_clock::now();
      // The restored instance is dropped inside the lambda, so its tables count toward the peak
      // and are freed before the next measurement.
      Figures().restorePeakBytes = allocationcounter::PeakAddedBy(
         [&] { benchmark::DoNotOptimize( corvane_host::RestoreInstanceFile( module, input ) ); } );
      Figures().restoreSeconds = SecondsOf( start );

      start = std::chrono::steady_clock::now();
      // The whole command is measured as one peak: a fresh restore, not the one above, then
      // storing it into the atomic output file.
      Figures().commandPeakBytes = allocationcounter::PeakAddedBy( [&] {
         corvane_host::AtomicFile file( output );
         corvane_host::InstancePointer instance = corvane_host::RestoreInstanceFile( module, input );
         corvane_host::StoreInstanceFile( *instance, file );
      } );
      Figures().commandSeconds = SecondsOf( start );
   }
   std::remove( input.c_str() );
   std::remove( output.c_str() );
   rmdir( folder );
}

BENCHMARK( BM_RestoreMillionRowInstance )->Unit( benchmark::kMillisecond )->Iterations( 1 );

const bool s_summary = benchsummary::Register( [] {
   const RestoreFigures& f = Figures();
   // restoreSeconds stays 0 when the benchmark was skipped or never ran, and then nothing is
   // printed.
   if ( f.restoreSeconds <= 0 )
      return;
   const double mib = 1024.0 * 1024.0;
   // For example, a 60 MiB peak is 62,914,560 / 12,000,016 ≈ 5.24 times the tables, so it is
   // reported as EXCEEDED.
   const auto line = [&]( const char* what, std::size_t peak, double seconds ) {
      std::printf( "  %-30s peak %7.1f MiB = %5.2f x the tables (goal <= %.0f x): %s; %.0f ms\n", what,
                   double( peak ) / mib, double( peak ) / tableBytes, boundInTables,
                   double( peak ) <= boundInTables * tableBytes ? "within" : "EXCEEDED", seconds * 1e3 );
   };
   std::printf( "\nStored instance of %d rows: file %.1f MiB, tables in memory %.1f MiB\n", rowCount,
                double( f.fileBytes ) / mib, tableBytes / mib );
   line( "restore", f.restorePeakBytes, f.restoreSeconds );
   line( "restore, store and write", f.commandPeakBytes, f.commandSeconds );
} );

} // namespace
