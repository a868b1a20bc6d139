#include "imagefiles/reading/HostReading.h"

#include "files/RegularFiles.h"
#include "files/SharedMemory.h"
#include "imagefiles/reading/HostReadJob.h"
#include "imagefiles/reading/ReadingProtocol.h"

#include "platform/Error.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace corvane_host
{

namespace
{

using Clock = std::chrono::steady_clock;

// A reply longer than this is not one the worker writes.
constexpr std::size_t replyLimit = 64 * 1024;

// What the worker said, and whether it had to be ended for taking too long.
struct Reply
{
   std::string text;
   std::optional<FitsImageShape> shape;
   bool timedOut = false;
   bool aborted = false;  // ended as `waiting` asked
   long seconds = 0;  // the time the worker may take
   // The samples sent in the reply itself, and how many bytes of them came.
   std::shared_ptr<void> samples;
   std::size_t samplesRead = 0;
};

// The reply's first line, once it is whole, tells the image's shape and so
// the time the worker may take with a file of `fileBytes`.
void TakeShape( Reply& reply, std::size_t fileBytes )
{
   const std::size_t end = reply.text.find( '\n' );
   if ( reply.shape || end == std::string::npos )
      return;
   reply.shape = fits_reader::ParseShapeLine( reply.text.substr( 0, end ) );
   if ( reply.shape )
      reply.seconds = fits_reader::Seconds( fileBytes, *reply.shape );
}

// Once the reply says the samples follow, they go into memory of their own.
void TakeSamplesLine( Reply& reply )
{
   if ( !reply.shape || reply.samples )
      return;
   const std::size_t start = fits_reader::ShapeLine( *reply.shape ).size();
   const std::string line = fits_reader::samplesLine;
   if ( reply.text.compare( start, line.size(), line ) != 0 )
      return;
   const std::size_t bytes = reply.shape->Bytes();
   reply.samples = std::shared_ptr<void>( ::operator new( bytes > 0 ? bytes : 1 ), []( void* p ) { ::operator delete( p ); } );
   const std::size_t first = std::min( bytes, reply.text.size() - start - line.size() );
   std::memcpy( reply.samples.get(), reply.text.data() + start + line.size(), first );
   reply.samplesRead = first;
   reply.text.erase( start + line.size() );
}

// Where the next bytes of the reply go: into the samples until they are
// whole, then into the text.
std::pair<char*, std::size_t> NextPlace( Reply& reply, char* buffer, std::size_t size )
{
   if ( reply.samples && reply.samplesRead < reply.shape->Bytes() )
      return { static_cast<char*>( reply.samples.get() ) + reply.samplesRead,
               std::min( reply.shape->Bytes() - reply.samplesRead, std::size_t( 1 ) << 20 ) };
   return { buffer, size };
}

// Reads the worker's reply until it closes the pipe, ending the worker when
// its time has passed, the reply grows beyond any it writes, or `waiting`
// asks for it.
Reply ReadReply( int pipe, std::size_t fileBytes, FitsReadJob& worker, const FitsReadWaiting& waiting )
{
   Reply reply;
   reply.seconds = fits_reader::HeaderSeconds( fileBytes );
   const Clock::time_point start = Clock::now();
   Clock::time_point nextWaiting = start + fits_reader::waitingInterval;
   char buffer[4096];
   for ( ;; )
   {
      const Clock::time_point now = Clock::now();
      if ( waiting && now >= nextWaiting )
      {
         nextWaiting = now + fits_reader::waitingInterval;
         if ( waiting() )
         {
            reply.aborted = true;
            worker.Kill();
            return reply;
         }
      }
      const auto deadline = std::min( start + std::chrono::seconds( reply.seconds ),
                                      waiting ? nextWaiting : Clock::time_point::max() );
      const long milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>( deadline - now ).count();
      pollfd waited = { pipe, POLLIN, 0 };
      const int ready = milliseconds > 0 ? poll( &waited, 1, int( std::min( milliseconds, 1000L ) ) ) : 0;
      if ( ready < 0 && errno == EINTR )
         continue;
      if ( ready == 0 && Clock::now() < start + std::chrono::seconds( reply.seconds ) )
         continue;
      if ( ready == 0 )
      {
         reply.timedOut = true;
         worker.Kill();
         return reply;
      }
      const auto [place, size] = NextPlace( reply, buffer, sizeof( buffer ) );
      const ssize_t n = read( pipe, place, size );
      if ( n < 0 && errno == EINTR )
         continue;
      if ( n <= 0 )
         return reply;
      if ( place != buffer )
      {
         reply.samplesRead += std::size_t( n );
         continue;
      }
      reply.text.append( buffer, std::size_t( n ) );
      if ( reply.text.size() > replyLimit )
      {
         worker.Kill();
         return reply;
      }
      TakeShape( reply, fileBytes );
      TakeSamplesLine( reply );
   }
}

// The reply after its shape line, if it has one.
std::string AfterShape( const Reply& reply )
{
   return reply.shape ? reply.text.substr( fits_reader::ShapeLine( *reply.shape ).size() ) : reply.text;
}

// The image the worker left in the shared memory, once it said it was
// complete: the memory must hold what the shape needs.
pcl::ImageVariant ImageOfReply( const Reply& reply, const SharedMemoryFile& memory, const std::string& path )
{
   std::shared_ptr<void> mapping = memory.MapSealed( reply.shape->Bytes() );
   if ( mapping == nullptr )
      throw UnreadableFitsData( path, "the reader left the image incomplete" );
   return AdoptedFitsImage( *reply.shape, std::move( mapping ) );
}

// The error of a worker that gave no image: its own, or why it gave none.
pcl::Error ChildFailure( const Reply& reply, const ChildEnd& end, const std::string& path )
{
   if ( reply.timedOut )
      return UnreadableFitsData( path, "it took more than " + std::to_string( reply.seconds ) + " s" );
   if ( end.bySignal && end.number == SIGXCPU )
      return UnreadableFitsData( path, "it took more than " + std::to_string( reply.seconds )
                                          + " s of processor time" );
   if ( end.bySignal )
      return UnreadableFitsData( path, "the decoder crashed: " + SignalName( end.number ) );
   const std::string rest = AfterShape( reply );
   const std::string prefix = fits_reader::errorPrefix;
   if ( rest.size() > prefix.size() && rest.compare( 0, prefix.size(), prefix ) == 0 )
      return pcl::Error( rest.substr( prefix.size() ) );
   if ( rest.empty() || rest == fits_reader::doneLine )
      return UnreadableFitsData( path, "the reader ended with exit status " + std::to_string( end.number ) );
   return UnreadableFitsData( path, "the reader's reply was malformed" );
}

} // namespace

pcl::ImageVariant ReadFitsImageInWorker( int descriptor, int64_t fileBytes, const std::string& path,
                                         const FitsReadWaiting& waiting )
{
   SharedMemoryFile memory;
   int ends[2];
   if ( pipe2( ends, O_CLOEXEC ) != 0 )
      throw CannotReadFits( path, SystemReason() );
   FileDescriptor readEnd( ends[0] ), writeEnd( ends[1] );
   Reply reply;
   ChildEnd end;
   {
      FitsReadJob worker( descriptor, memory.Descriptor(), writeEnd.Get(), path, waiting );
      writeEnd.Close();
      reply = ReadReply( readEnd.Get(), std::size_t( fileBytes ), worker, waiting );
      end = worker.Wait();
   }
   if ( reply.aborted )
      throw pcl::ProcessAborted();
   const bool complete = !reply.timedOut && end.ExitedCleanly() && reply.shape;
   if ( complete && AfterShape( reply ) == fits_reader::doneLine )
      return ImageOfReply( reply, memory, path );
   if ( complete && AfterShape( reply ) == fits_reader::samplesLine && reply.samplesRead == reply.shape->Bytes() )
      return AdoptedFitsImage( *reply.shape, reply.samples );
   throw ChildFailure( reply, end, path );
}

} // namespace corvane_host
