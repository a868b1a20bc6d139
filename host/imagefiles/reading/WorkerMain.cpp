#include "imagefiles/reading/WorkerMain.h"

#include "files/SharedMemory.h"
#include "imagefiles/reading/WorkerDecoding.h"
#include "imagefiles/reading/ReadingProtocol.h"
#include "imagefiles/reading/WorkerHeaderWalk.h"

#include "platform/Error.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <new>
#include <string>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

// AddressSanitizer's builds, as GCC and Clang say so.
#if defined( __has_feature )
#if __has_feature( address_sanitizer )
#define CORVANE_ADDRESS_SANITIZER
#endif
#endif
#if defined( __SANITIZE_ADDRESS__ )
#define CORVANE_ADDRESS_SANITIZER
#endif

namespace corvane_host
{

namespace
{

// Holds a resource to `soft` (never above a limit this process was given)
// and, once final, to `hard` too, so that it cannot be raised again. Before
// that, the limit for the decoding can still be set.
void HoldLimit( int resource, rlim_t soft, rlim_t hard, bool final )
{
   rlimit limit = {};
   getrlimit( resource, &limit );
   limit.rlim_cur = std::min( soft, limit.rlim_max );
   if ( final )
      limit.rlim_max = std::min( hard, limit.rlim_max );
   setrlimit( resource, &limit );
}

// AddressSanitizer reserves terabytes of address space for its bookkeeping
// as the program starts, so its builds go without an address space limit.
void LimitAddressSpace( std::size_t bytes, bool final )
{
#if !defined( CORVANE_ADDRESS_SANITIZER )
   HoldLimit( RLIMIT_AS, rlim_t( bytes ), rlim_t( bytes ), final );
#else
   (void)bytes;
   (void)final;
#endif
}

// Processor time: SIGXCPU at `seconds`, SIGKILL a second later once final.
void LimitProcessorTime( long seconds, bool final )
{
   HoldLimit( RLIMIT_CPU, rlim_t( seconds ), rlim_t( seconds + 1 ), final );
}

void WriteReply( const char* bytes, std::size_t size )
{
   std::size_t done = 0;
   while ( done < size )
   {
      const ssize_t n = write( fits_reader::replyDescriptor, bytes + done, size - done );
      if ( n < 0 && errno == EINTR )
         continue;
      if ( n <= 0 )
         _exit( 1 );
      done += std::size_t( n );
   }
}

void WriteReply( const std::string& text )
{
   WriteReply( text.data(), text.size() );
}

// Testing aid (its word comes with the file, see FitsReadJob): "crash" or
// "hang" makes the worker crash (SIGSEGV) or hang once it has read the
// header, as a damaged file may make the FITS library do; "crash-at-start"
// makes it crash before it looks at the file at all.
void ApplyFaultTestingAid( const std::string& fault )
{
   if ( fault == "crash" )
   {
      // As the program crashes, not as a sanitizer reports a crash.
      std::signal( SIGSEGV, SIG_DFL );
      std::raise( SIGSEGV );
   }
   if ( fault == "hang" )
      for ( ;; )
         pause();
}

// Reads the file into the shared memory: the rest of the reply (the samples
// themselves already written when they could not go there), or the error
// that ended the reading.
std::string ReadIntoSharedMemory( const std::string& path, const std::string& fault, std::size_t startSize,
                                  std::size_t fileBytes )
{
   std::size_t limit = startSize + fits_reader::HeaderRoom( fileBytes );
   // The samples, when they go in the reply rather than the shared memory.
   std::shared_ptr<void> ownSamples;
   std::size_t bytes = 0;
   try
   {
      DecodeFitsImage( fits_reader::fileDescriptor, int64_t( fileBytes ), path, [&]( const FitsImageShape& shape ) {
         ApplyFaultTestingAid( fault );
         WriteReply( fits_reader::ShapeLine( shape ) );
         bytes = shape.Bytes();
         limit = startSize + bytes + fits_reader::DecodingRoom( shape );
         LimitAddressSpace( limit, true );
         LimitProcessorTime( fits_reader::Seconds( fileBytes, shape ), true );
         std::shared_ptr<void> shared = SizeAndMapSharedMemory( fits_reader::memoryDescriptor, bytes );
         if ( shared != nullptr )
            return shared;
         ownSamples.reset( ::operator new( bytes > 0 ? bytes : 1 ), []( void* p ) { ::operator delete( p ); } );
         return ownSamples;
      } );
      if ( ownSamples == nullptr )
         return fits_reader::doneLine;
      WriteReply( fits_reader::samplesLine );
      WriteReply( static_cast<const char*>( ownSamples.get() ), bytes );
      return {};
   }
   catch ( const pcl::Error& error )
   {
      return fits_reader::errorPrefix + error.Message();
   }
   catch ( const std::bad_alloc& )
   {
      return fits_reader::errorPrefix
             + UnreadableFitsData( path, "it needed more than " + std::to_string( limit / fits_reader::mebibyte )
                                            + " MiB" ).Message();
   }
   catch ( const std::exception& error )
   {
      return fits_reader::errorPrefix + UnreadableFitsData( path, error.what() ).Message();
   }
}

} // namespace

void WarmUpFitsReading()
{
   // A header block of 80-character cards padded with spaces, then a data
   // block: one 16-bit sample and zeros.
   constexpr std::size_t block = fitsBlockBytes;
   std::string file;
   for ( const char* card : { "SIMPLE  =                    T", "BITPIX  =                   16",
                              "NAXIS   =                    2", "NAXIS1  =                    1",
                              "NAXIS2  =                    1", "END" } )
      file += std::string( card ).append( 80 - std::strlen( card ), ' ' );
   file.resize( block, ' ' );
   file.resize( 2 * block, '\0' );
   try
   {
      const SharedMemoryFile fits, samples;
      if ( write( fits.Descriptor(), file.data(), file.size() ) != ssize_t( file.size() ) )
         return;
      DecodeFitsImage( fits.Descriptor(), int64_t( file.size() ), "warm-up", [&]( const FitsImageShape& shape ) {
         return SizeAndMapSharedMemory( samples.Descriptor(), shape.Bytes() );
      } );
   }
   catch ( ... )
   {
   }
}

std::size_t AddressSpaceInUse()
{
   std::ifstream statm( "/proc/self/statm" );
   std::size_t pages = 0;
   statm >> pages;
   return pages * std::size_t( sysconf( _SC_PAGESIZE ) );
}

void RunFitsReaderWorker( const std::string& path, const std::string& fault, std::size_t startSize )
{
   struct stat file = {};
   const std::size_t fileBytes = fstat( fits_reader::fileDescriptor, &file ) == 0 ? std::size_t( file.st_size ) : 0;
   LimitAddressSpace( startSize + fits_reader::HeaderRoom( fileBytes ), false );
   LimitProcessorTime( fits_reader::HeaderSeconds( fileBytes ), false );
   if ( fault == "crash-at-start" )
      ApplyFaultTestingAid( "crash" );
   WriteReply( ReadIntoSharedMemory( path, fault, startSize, fileBytes ) );
   _exit( 0 );
}

} // namespace corvane_host
