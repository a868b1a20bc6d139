#include "imagefiles/FitsReaderChild.h"

#include "files/SocketMessages.h"
#include "imagefiles/FitsReaderProtocol.h"
#include "imagefiles/FitsReaderWorker.h"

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

constexpr int hostSocket = fits_reader::requestDescriptor;

// Where a worker keeps its socket to the reader while it waits for its file,
// and the write end of its lifeline: a pipe whose read end the reader
// watches, which closes as the worker ends.
constexpr int lifelineDescriptor = fits_reader::replyDescriptor + 1;
constexpr int jobDescriptor = lifelineDescriptor + 1;

// What a read request asks: the file's path and the fault testing aid's word.
struct ReadRequest
{
   std::string path;
   std::string fault;
};

// "read", the word and the path on three lines, with three descriptors.
std::optional<ReadRequest> ParseReadRequest( const SocketMessage& message )
{
   const std::string& text = message.text;
   const std::size_t first = text.find( '\n' );
   const std::size_t second = first == std::string::npos ? first : text.find( '\n', first + 1 );
   if ( second == std::string::npos || text.compare( 0, first, fits_reader::readRequest ) != 0
        || message.descriptors.size() != 3 )
      return std::nullopt;
   return ReadRequest{ text.substr( second + 1 ), text.substr( first + 1, second - first - 1 ) };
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
   constexpr int above = 64;
   std::vector<int> lifted;
   for ( int descriptor : descriptors )
      lifted.push_back( fcntl( descriptor, F_DUPFD, above ) );
   for ( std::size_t i = 0; i < lifted.size(); ++i )
      if ( lifted[i] < 0 || dup2( lifted[i], numbers[i] ) != numbers[i] )
         _exit( 1 );
   for ( int descriptor : lifted )
      close( descriptor );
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
   PlaceDescriptors( { lifeline, job }, { lifelineDescriptor, jobDescriptor } );
   close_range( fits_reader::fileDescriptor, fits_reader::replyDescriptor, 0 );
   close_range( jobDescriptor + 1, ~0U, 0 );
   WarmUpFitsReading();
   const std::size_t startSize = AddressSpaceInUse();
   std::optional<SocketMessage> message = ReceiveSocketMessage( jobDescriptor );
   if ( !message )
      _exit( 0 );  // the reader has gone
   std::optional<ReadRequest> request = ParseReadRequest( *message );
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

// Waits for the worker's end, ending it when the host asks, then says how it
// ended. The host's leaving ends the worker and the reader.
void WatchWorker( pid_t worker, int lifeline )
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
      if ( request->text == fits_reader::killRequest )
         kill( worker, SIGKILL );
   }
   Answer( fits_reader::EndedAnswer( Reaped( worker ) ) );
}

// Hands the request to the spare worker (it is forked again when it has
// gone) and watches it to its end; the next spare is forked once it has
// ended, so that the fork takes no time from the worker.
void Serve( SocketMessage& request, std::optional<Spare>& spare )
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
      Answer( std::string( fits_reader::errorPrefix ) + "the system cannot start a worker" );
      return;
   }
   Spare worker = std::move( *spare );
   worker.job.Close();
   Answer( fits_reader::startedAnswer );
   WatchWorker( worker.id, worker.lifeline.Get() );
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

int RunFitsReaderChild( int argc, char** argv )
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
      if ( ParseReadRequest( *message ) )
         Serve( *message, spare );
      else
         Answer( std::string( fits_reader::errorPrefix ) + "the request was malformed" );
   }
}

} // namespace corvane_host
