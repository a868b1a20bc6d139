// Importing an instance of 1,000,000 dabs into a session on a 1000 × 1000 RGB
// float image, its dabs cheap (each beside the image: it paints nothing), in
// the same run:
//  - as 100,000 strokes of 10 dabs against the same rows as one stroke:
//    reading the strokes must cost in proportion to the rows, not to
//    strokes × rows (goal <= 2);
//  - the import of the 100,000 strokes against restoring the same instance
//    from its stored file, as `corvane-host instance` does (goal <= 5).

#include "BenchSummary.h"
#include "LoadedCorvane.h"
#include "Timing.h"
#include "interface/CorvaneInterface.h"
#include "module/CorvaneInstance.h"
#include "module/CorvaneProcess.h"
#include "support/InteractiveTestHost.h"
#include "support/ModuleFixture.h"
#include "support/TestImages.h"

#include "core/InstanceStore.h"
#include "files/TextFiles.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>

namespace
{

constexpr int imageSide = 1000;
constexpr int dabCount = 1000000;
constexpr int strokeCount = 100000;
constexpr double readGoal = 2;
constexpr double restoreGoal = 5;

struct ImportFigures
{
   // The best of a few rounds each: the machine's other work only adds.
   double manyImport = 1e9, oneImport = 1e9;
   double restore = 0;
};

ImportFigures& Figures()
{
   static ImportFigures figures;
   return figures;
}

// The dabs at scattered places left of the image, strokes of dabCount / strokes rows each, or
// one stroke of all of them.
std::unique_ptr<CorvaneInstance> Painting( int strokes )
{
   InstallCorvaneModuleOnce();
   auto painting = std::make_unique<CorvaneInstance>( TheCorvaneProcess );
   BrushAction action;
   action.settings = BrushSettings{ 1, 0.5f, 1.0f, 1 };
   for ( int s = 0; s < strokes; ++s )
      painting->actions.Add( action );
   uint32_t state = 2024;
   for ( int i = 0; i < dabCount; ++i )
   {
      state = state * 1664525u + 1013904223u;
      const int x = -2 - int( ( state >> 8 ) % imageSide );
      state = state * 1664525u + 1013904223u;
      const int y = int( ( state >> 8 ) % imageSide );
      painting->sequence.Add( SequenceEntry{ uint32_t( i / ( dabCount / strokes ) ), x, y } );
   }
   return painting;
}

// The instance's stored form, as the host writes it.
std::string StoredText( const CorvaneInstance& painting )
{
   std::string text = "{\n  \"process\": \"Corvane\",\n  \"version\": 256,\n  \"parameters\": {\n    \"sequence\": [\n";
   char row[96];
   const pcl::Array<SequenceEntry>& rows = painting.sequence;
   for ( size_t i = 0; i < rows.Length(); ++i )
   {
      std::snprintf( row, sizeof( row ), "      { \"index\": %u, \"x\": %d, \"y\": %d }%s\n", rows[i].actionIndex,
                     rows[i].x, rows[i].y, i + 1 < rows.Length() ? "," : "" );
      text += row;
   }
   text += "    ],\n    \"brush\": [\n";
   const pcl::Array<BrushAction>& actions = painting.actions;
   for ( size_t i = 0; i < actions.Length(); ++i )
      text += std::string( "      { \"size\": 1, \"softness\": 0.5, \"opacity\": 1, \"color\": 1 }" )
              + ( i + 1 < actions.Length() ? ",\n" : "\n" );
   return text + "    ]\n  }\n}\n";
}

// The import of the painting into a new session on a fresh image.
double TimeImport( const CorvaneInstance& painting )
{
   test::InteractiveTestHost host;
   host.recordRedraws = false;
   host.OpenWindow( "Bench", pcl::ImageVariant::Owning( test::NoiseImage<pcl::FloatPixelTraits>(
                                imageSide, imageSide, pcl::ColorSpace::RGB, 0, 77 ) ) );
   CorvaneInterface& ui = *TheCorvaneInterface;
   ui.EndSession();
   const double seconds = SecondsOf( [&] { ui.ImportProcess( painting ); } );
   ui.EndSession();
   return seconds;
}

void BM_ImportManyStrokes( benchmark::State& state )
{
   const std::unique_ptr<CorvaneInstance> painting = Painting( strokeCount );
   for ( auto _ : state )
      Figures().manyImport = std::min( Figures().manyImport, TimeImport( *painting ) );
}

void BM_ImportOneStroke( benchmark::State& state )
{
   const std::unique_ptr<CorvaneInstance> painting = Painting( 1 );
   for ( auto _ : state )
      Figures().oneImport = std::min( Figures().oneImport, TimeImport( *painting ) );
}

void BM_RestoreManyStrokes( benchmark::State& state )
{
   const corvane_host::LoadedModule& module = LoadedCorvane();
   char folder[] = "/tmp/corvane-bench-XXXXXX";
   if ( mkdtemp( folder ) == nullptr )
   {
      state.SkipWithError( "no temporary folder" );
      return;
   }
   const std::string path = std::string( folder ) + "/painting.json";
   corvane_host::WriteFileAtomically( path, StoredText( *Painting( strokeCount ) ) );
   for ( auto _ : state )
      Figures().restore =
         SecondsOf( [&] { benchmark::DoNotOptimize( corvane_host::RestoreInstanceFile( module, path ) ); } );
   std::remove( path.c_str() );
   rmdir( folder );
}

BENCHMARK( BM_ImportManyStrokes )->Unit( benchmark::kMillisecond )->Iterations( 3 );
BENCHMARK( BM_ImportOneStroke )->Unit( benchmark::kMillisecond )->Iterations( 3 );
BENCHMARK( BM_RestoreManyStrokes )->Unit( benchmark::kMillisecond )->Iterations( 1 );

const bool s_summary = benchsummary::Register( [] {
   const ImportFigures& f = Figures();
   if ( f.manyImport >= 1e9 || f.oneImport >= 1e9 )
      return;
   std::printf( "\nImport of %d dabs beside a %d x %d RGB float image\n", dabCount, imageSide, imageSide );
   std::printf( "  as %d strokes %.1f ms / as 1 stroke %.1f ms = %.2f (goal <= %.0f)\n", strokeCount,
                f.manyImport * 1e3, f.oneImport * 1e3, f.manyImport / f.oneImport, readGoal );
   if ( f.restore > 0 )
      std::printf( "  import of %d strokes %.1f ms / restore of its stored file %.1f ms = %.2f (goal <= %.0f)\n",
                   strokeCount, f.manyImport * 1e3, f.restore * 1e3, f.manyImport / f.restore, restoreGoal );
} );

} // namespace
