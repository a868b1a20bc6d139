// Opening a FITS image through the reader process (ReadFitsImage: the host's
// checks, then the decoding in a worker of the reader, the samples handed
// back in shared memory) against decoding it in this process as the host did
// before (the same checks, then the FITS library here), side by side in one
// run:
//  - a 4096 × 3072 RGB image of 64-bit floats (288 MiB), not compressed, and
//    the same samples as 32-bit integers, Rice-compressed in rows
//    (goal: within 10 %);
//  - a 64 × 64 image of 16-bit integers (goal: within a few milliseconds),
//    opened one at a time as a person opens files: a pause before each open,
//    outside the timing, lets the reader have its next worker ready, as it
//    has between a person's opens.

#include "BenchSummary.h"
#include "support/TestImages.h"

#include "files/RegularFiles.h"
#include "imagefiles/FitsImageFile.h"
#include "imagefiles/reading/WorkerDecoding.h"
#include "imagefiles/reading/HostReadJob.h"

#include "platform/Error.h"

#include <benchmark/benchmark.h>
#include <fitsio.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace
{

constexpr int largeWidth = 4096;
constexpr int largeHeight = 3072;
constexpr double largeGoal = 1.10;
constexpr double smallGoalMilliseconds = 5;

const bool readerProgramSet = ( corvane_host::SetFitsReaderProgram( CORVANE_HOST_PROGRAM ), true );

std::filesystem::path Folder()
{
   static const std::filesystem::path folder = [] {
      auto path = std::filesystem::temp_directory_path() / ( "corvane-fits-bench-" + std::to_string( getpid() ) );
      std::filesystem::create_directories( path );
      return path;
   }();
   return folder;
}

// A smooth ramp with a little noise in every plane, as a sky has.
template <class Sample>
std::vector<Sample> SkySamples( int width, int height, int planes, double scale )
{
   std::vector<Sample> samples( std::size_t( width ) * height * planes );
   uint32_t state = 12345;
   for ( std::size_t i = 0; i < samples.size(); ++i )
   {
      state = state * 1664525u + 1013904223u;
      const double x = double( i % width ) / width, noise = double( state >> 24 ) / 256.0;
      samples[i] = Sample( ( 0.3 + 0.4 * x + 0.01 * noise ) * scale );
   }
   return samples;
}

void Check( int status )
{
   char text[FLEN_ERRMSG] = {};
   fits_get_errstatus( status, text );
   if ( status != 0 )
      throw pcl::Error( std::string( "Cannot write the benchmark's file: " ) + text );
}

// Writes an image with the FITS library; compressed with Rice in rows when asked.
template <class Sample>
std::string Written( const char* name, int imageType, int dataType, int width, int height, int planes, double scale,
                     bool rice )
{
   const std::string path = ( Folder() / name ).string();
   fitsfile* file = nullptr;
   int status = 0;
   fits_create_file( &file, ( "!" + path ).c_str(), &status );
   if ( rice )
      fits_set_compression_type( file, RICE_1, &status );
   long axes[3] = { width, height, planes };
   fits_create_img( file, imageType, planes > 1 ? 3 : 2, axes, &status );
   std::vector<Sample> samples = SkySamples<Sample>( width, height, planes, scale );
   long first[3] = { 1, 1, 1 };
   fits_write_pix( file, dataType, first, long( samples.size() ), samples.data(), &status );
   fits_close_file( file, &status );
   Check( status );
   return path;
}

const std::string& FileOf( const std::string& kind )
{
   static std::map<std::string, std::string> files;
   if ( !files.count( kind ) )
   {
      if ( kind == "large-double" )
         files[kind] = Written<double>( "large-double.fits", DOUBLE_IMG, TDOUBLE, largeWidth, largeHeight, 3, 1, false );
      else if ( kind == "large-rice32" )
         files[kind] = Written<uint32_t>( "large-rice32.fits", ULONG_IMG, TUINT, largeWidth, largeHeight, 3, 4e9, true );
      else
         files[kind] = Written<uint16_t>( "small.fits", USHORT_IMG, TUSHORT, 64, 64, 1, 65535, false );
   }
   return files[kind];
}

// The best time of each way of opening each file.
std::map<std::string, double>& Best()
{
   static std::map<std::string, double> best;
   return best;
}

// How the host opened a file before the reader process: the worker's checks
// and decoding, here.
pcl::ImageVariant OpenInProcess( const std::string& path )
{
   const corvane_host::RegularFile file = corvane_host::OpenRegularFile( path );
   return corvane_host::DecodeFitsImage( file.descriptor.Get(), file.bytes, path );
}

void Open( benchmark::State& state, const std::string& kind, bool throughChild,
           std::chrono::milliseconds pause = std::chrono::milliseconds( 0 ) )
{
   const std::string& path = FileOf( kind );
   const std::string key = kind + ( throughChild ? " child" : " in-process" );
   double& best = Best().try_emplace( key, 1e9 ).first->second;
   for ( auto _ : state )
   {
      if ( pause.count() > 0 )
      {
         state.PauseTiming();
         std::this_thread::sleep_for( pause );
         state.ResumeTiming();
      }
      const auto start = std::chrono::steady_clock::now();
      pcl::ImageVariant image = throughChild ? corvane_host::ReadFitsImage( path ) : OpenInProcess( path );
      best = std::min( best, std::chrono::duration<double>( std::chrono::steady_clock::now() - start ).count() );
      benchmark::DoNotOptimize( image );
   }
}

void BM_OpenFitsLargeDoubleInProcess( benchmark::State& state ) { Open( state, "large-double", false ); }
void BM_OpenFitsLargeDoubleChild( benchmark::State& state ) { Open( state, "large-double", true ); }
void BM_OpenFitsLargeRice32InProcess( benchmark::State& state ) { Open( state, "large-rice32", false ); }
void BM_OpenFitsLargeRice32Child( benchmark::State& state ) { Open( state, "large-rice32", true ); }
constexpr auto betweenOpens = std::chrono::milliseconds( 30 );
void BM_OpenFitsSmallInProcess( benchmark::State& state ) { Open( state, "small", false, betweenOpens ); }
void BM_OpenFitsSmallChild( benchmark::State& state ) { Open( state, "small", true, betweenOpens ); }

BENCHMARK( BM_OpenFitsLargeDoubleInProcess )->Unit( benchmark::kMillisecond )->Iterations( 3 );
BENCHMARK( BM_OpenFitsLargeDoubleChild )->Unit( benchmark::kMillisecond )->Iterations( 3 );
BENCHMARK( BM_OpenFitsLargeRice32InProcess )->Unit( benchmark::kMillisecond )->Iterations( 3 );
BENCHMARK( BM_OpenFitsLargeRice32Child )->Unit( benchmark::kMillisecond )->Iterations( 3 );
BENCHMARK( BM_OpenFitsSmallInProcess )->Unit( benchmark::kMillisecond )->Iterations( 50 );
BENCHMARK( BM_OpenFitsSmallChild )->Unit( benchmark::kMillisecond )->Iterations( 50 );

const bool summary = benchsummary::Register( [] {
   auto& best = Best();
   if ( best.empty() )
      return;
   std::printf( "\nOpening a FITS file through the reader process against in-process decoding (best of each):\n" );
   for ( const char* kind : { "large-double", "large-rice32" } )
      if ( best.count( kind + std::string( " child" ) ) && best.count( kind + std::string( " in-process" ) ) )
      {
         const double child = best[kind + std::string( " child" )], here = best[kind + std::string( " in-process" )];
         std::printf( "  %-13s child %8.1f ms, in-process %8.1f ms: ratio %.3f (goal <= %.2f) %s\n", kind,
                      child * 1e3, here * 1e3, child / here, largeGoal, child / here <= largeGoal ? "ok" : "MISSED" );
      }
   if ( best.count( "small child" ) && best.count( "small in-process" ) )
   {
      const double extra = ( best["small child"] - best["small in-process"] ) * 1e3;
      std::printf( "  small         child %8.2f ms, in-process %8.2f ms: %.2f ms more (goal <= %.0f ms) %s\n",
                   best["small child"] * 1e3, best["small in-process"] * 1e3, extra, smallGoalMilliseconds,
                   extra <= smallGoalMilliseconds ? "ok" : "MISSED" );
   }
   std::filesystem::remove_all( Folder() );
} );

} // namespace
