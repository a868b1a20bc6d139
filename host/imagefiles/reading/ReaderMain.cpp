#include "imagefiles/reading/ReaderMain.h"

#include "files/SocketMessages.h"
#include "imagefiles/reading/ReadingProtocol.h"
#include "imagefiles/reading/WorkerMain.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace corvane_host
{

namespace
{

using fits_reader::Request;

constexpr int hostSocket = fits_reader::requestDescriptor;
constexpr int lifelineDescriptor = fits_reader::lifelineDescriptor;
constexpr int jobDescriptor = fits_reader::jobDescriptor;

// Whether the message's request, as parsed, is a read with its three
// descriptors.
bool IsReadRequest( const std::optional<Request>& request, const SocketMessage& message )
{
   return request && request->kind == Request::Kind::Read && message.descriptors.size() == 3;
}

// A read request, with its three descriptors.
std::optional<Request> ParseReadRequest( const SocketMessage& message )
{
   std::optional<Request> request = fits_reader::ParseRequest( message.text );
   if ( !IsReadRequest( request, message ) )
      return std::nullopt;
   return request;
}

void Answer( const std::string& text )
{
   if ( !SendSocketMessage( hostSocket, text ) )
      _exit( 0 );  // the host has gone
}

std::vector<int> Numbers( const std::vector<FileDescriptor>& descriptors )
{
   std::vector<int> numbers;
   for ( const FileDescriptor& descriptor : descriptors )
      numbers.push_back( descriptor.Get() );
   return numbers;
}

// Places each descriptor at its number, none overwriting another still to
// be placed; ends the process when the system refuses.
void PlaceDescriptors( const std::vector<int>& descriptors, const std::vector<int>& numbers )
{
   const std::vector<FileDescriptor> copies
      = CopiesAbove( descriptors, *std::max_element( numbers.begin(), numbers.end() ) );
   for ( std::size_t i = 0; i < copies.size(); ++i )
      if ( !copies[i].IsOpen() || dup2( copies[i].Get(), numbers[i] ) != numbers[i] )
         _exit( 1 );
}

// Closes every descriptor above the standard ones but those kept.
void CloseAllBut( std::vector<int> kept )
{
   std::sort( kept.begin(), kept.end() );
   unsigned first = STDERR_FILENO + 1;
   for ( int descriptor : kept )
   {
      if ( unsigned( descriptor ) > first )
         close_range( first, unsigned( descriptor ) - 1, 0 );
      first = unsigned( descriptor ) + 1;
   }
   close_range( first, ~0U, 0 );
}

// A worker forked ahead of its file, set up and waiting for it, so that a
// read does not wait for the fork.
struct Spare
{
   pid_t id = -1;
   FileDescriptor job;       // hands it the file
   FileDescriptor lifeline;  // read end
};

// In the forked worker: ends with the reader, warms up what a decoding
// touches (a fork shares memory until written), waits for its file, then
// holds the file, memory and reply at their numbers, the lifeline above
// them, and nothing else, and reads it.
[[noreturn]] void RunSpare( int job, int lifeline, pid_t reader )
{
   prctl( PR_SET_PDEATHSIG, SIGKILL );
   if ( getppid() != reader )
      _exit( 1 );
   CloseAllBut( { lifeline, job } );
   PlaceDescriptors( { lifeline, job }, { lifelineDescriptor, jobDescriptor } );
   CloseAllBut( { lifelineDescriptor, jobDescriptor } );
   WarmUpFitsReading();
   const std::size_t startSize = AddressSpaceInUse();
   std::optional<SocketMessage> message = ReceiveSocketMessage( jobDescriptor );
   if ( !message )
      _exit( 0 );  // the reader has gone
   const std::optional<Request> request = ParseReadRequest( *message );
   if ( !request )
      _exit( 1 );
   PlaceDescriptors( Numbers( message->descriptors ), { fits_reader::fileDescriptor, fits_reader::memoryDescriptor,
                               fits_reader::replyDescriptor } );
   close_range( jobDescriptor, ~0U, 0 );
   RunFitsReaderWorker( request->path, request->fault, startSize );
}

// Forks the next spare worker; none when the system refuses.
std::optional<Spare> ForkSpare()
{
   int job[2], lifeline[2];
   if ( socketpair( AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, job ) != 0 )
      return std::nullopt;
   FileDescriptor jobOurs( job[0] ), jobTheirs( job[1] );
   if ( pipe2( lifeline, O_CLOEXEC ) != 0 )
      return std::nullopt;
   FileDescriptor lifelineOurs( lifeline[0] ), lifelineTheirs( lifeline[1] );
   const pid_t reader = getpid();
   const pid_t id = fork();
   if ( id == 0 )
      RunSpare( jobTheirs.Get(), lifelineTheirs.Get(), reader );
   if ( id < 0 )
      return std::nullopt;
   return Spare{ id, std::move( jobOurs ), std::move( lifelineOurs ) };
}

// Reaps a worker that has ended or is about to, and its status.
int Reaped( pid_t worker )
{
   int status = 0;
   while ( waitpid( worker, &status, 0 ) < 0 )
      if ( errno != EINTR )
         _exit( 1 );
   return status;
}

// Waits for worker `number`'s end, ending it when the host asks, then says
// how it ended. The host's leaving ends the worker and the reader.
void WatchWorker( fits_reader::RequestNumber number, pid_t worker, int lifeline )
{
   for ( ;; )
   {
      pollfd waited[2] = { { hostSocket, POLLIN, 0 }, { lifeline, POLLIN, 0 } };
      if ( poll( waited, 2, -1 ) < 0 )
      {
         if ( errno == EINTR )
            continue;
         break;
      }
      if ( waited[1].revents != 0 )
         break;
      const std::optional<SocketMessage> request = ReceiveSocketMessage( hostSocket, 0 );
      if ( !request )
      {
         kill( worker, SIGKILL );
         _exit( 0 );
      }
      const std::optional<Request> parsed = fits_reader::ParseRequest( request->text );
      if ( !parsed )
         Answer( fits_reader::ErrorAnswer( 0, "the request was malformed" ) );
      else if ( parsed->kind == Request::Kind::Read )
         Answer( fits_reader::ErrorAnswer( parsed->number, "the reader is busy" ) );
      else if ( parsed->number == number )
         kill( worker, SIGKILL );
   }
   Answer( fits_reader::EndedAnswer( number, Reaped( worker ) ) );
}

// Hands the request to the spare worker (it is forked again when it has
// gone) and watches it to its end; the next spare is forked once it has
// ended, so that the fork takes no time from the worker.
void Serve( fits_reader::RequestNumber number, SocketMessage& request, std::optional<Spare>& spare )
{
   const std::vector<int> handed = Numbers( request.descriptors );
   bool sent = false;
   for ( int attempt = 0; attempt < 2 && !sent; ++attempt )
   {
      if ( !spare )
         spare = ForkSpare();
      sent = spare && SendSocketMessage( spare->job.Get(), request.text, handed );
      if ( spare && !sent )
      {
         kill( spare->id, SIGKILL );
         Reaped( spare->id );
         spare.reset();
      }
   }
   request.descriptors.clear();
   if ( !sent )
   {
      Answer( fits_reader::ErrorAnswer( number, "the system cannot start a worker" ) );
      return;
   }
   Spare worker = std::move( *spare );
   worker.job.Close();
   Answer( fits_reader::StartedAnswer( number ) );
   WatchWorker( number, worker.id, worker.lifeline.Get() );
   spare = ForkSpare();
}

// Settings every worker inherits: no core dumps; the file-size limit, which
// holds the shared memory too, as far as it may go, and then an error
// rather than SIGXFSZ.
void SetWorkersLimits()
{
   const rlimit noCore = { 0, 0 };
   setrlimit( RLIMIT_CORE, &noCore );
   rlimit fileSize = {};
   getrlimit( RLIMIT_FSIZE, &fileSize );
   fileSize.rlim_cur = fileSize.rlim_max;
   setrlimit( RLIMIT_FSIZE, &fileSize );
   std::signal( SIGXFSZ, SIG_IGN );
}

} // namespace

int RunFitsReader( int argc, char** argv )
{
   pid_t host = 0;
   const char* hostText = argc == 3 ? argv[2] : "";
   const auto [end, error] = std::from_chars( hostText, hostText + std::strlen( hostText ), host );
   int type = 0;
   socklen_t length = sizeof( type );
   if ( argc != 3 || error != std::errc() || *end != '\0'
        || getsockopt( hostSocket, SOL_SOCKET, SO_TYPE, &type, &length ) != 0 || type != SOCK_SEQPACKET )
   {
      std::fputs( "corvane-host: internal-fits-reader is started by corvane-host itself\n", stderr );
      return 2;
   }
   // Ends with the host, even when the host is killed.
   prctl( PR_SET_PDEATHSIG, SIGKILL );
   if ( getppid() != host )
      _exit( 1 );
   close_range( hostSocket + 1, ~0U, 0 );
   SetWorkersLimits();
   WarmUpFitsReading();
   std::optional<Spare> spare = ForkSpare();
   for ( ;; )
   {
      std::optional<SocketMessage> message = ReceiveSocketMessage( hostSocket );
      if ( !message )
         _exit( 0 );
      const std::optional<Request> request = fits_reader::ParseRequest( message->text );
      // A "kill" comes here after its worker has ended: nothing to do.
      if ( request && request->kind == Request::Kind::Kill )
         continue;
      if ( IsReadRequest( request, *message ) )
         Serve( request->number, *message, spare );
      else
         Answer( fits_reader::ErrorAnswer( request ? request->number : 0, "the request was malformed" ) );
   }
}

} // namespace corvane_host
