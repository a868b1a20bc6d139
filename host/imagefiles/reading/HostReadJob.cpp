#include "imagefiles/reading/HostReadJob.h"

#include "files/RegularFiles.h"
#include "files/SocketMessages.h"

#include "platform/Error.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <optional>

#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace corvane_host
{

namespace
{

using Clock = std::chrono::steady_clock;
using fits_reader::Answer;

// How long the reader may take to start a worker (the first time, to start
// itself), and to tell a worker's end once the worker closed its reply.
constexpr auto startTime = std::chrono::seconds( 30 );
constexpr auto endTime = std::chrono::seconds( 10 );

// The reader process and this process's end of its socket; the reader ends
// when this goes (at the program's end too).
struct Reader
{
   std::string program;
   std::unique_ptr<ChildProcess> process;
   FileDescriptor socket;
   std::mutex turn;
   fits_reader::RequestNumber lastRequest = 0;

   bool Runs() const { return process != nullptr; }

   void Start()
   {
      if ( Runs() )
         return;
      if ( program.empty() )
         throw pcl::Error( "no program is set to read it" );
      int ends[2];
      if ( socketpair( AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends ) != 0 )
         throw pcl::Error( SystemReason() );
      FileDescriptor ours( ends[0] ), theirs( ends[1] );
      process = std::make_unique<ChildProcess>( program,
                                                std::vector<std::string>{ program, fits_reader::command,
                                                                          std::to_string( getpid() ) },
                                                std::vector<ChildProcess::Handed>{
                                                   { theirs.Get(), fits_reader::requestDescriptor } } );
      socket = std::move( ours );
   }

   // Ends the reader (its worker with it) and reaps it.
   void End()
   {
      socket.Close();
      process.reset();
   }

   // The answer to request `number`, passing over others (answers to
   // requests given up on). None when the reader has gone, is stopped, or
   // lets `time` pass first; pcl::ProcessAborted when `waiting` asks.
   std::optional<Answer> AnswerTo( fits_reader::RequestNumber number, Clock::duration time,
                                   const FitsReadWaiting& waiting ) const
   {
      const Clock::time_point end = Clock::now() + time;
      for ( ;; )
      {
         const Clock::time_point now = Clock::now();
         if ( now >= end || process->IsStopped() )
            return std::nullopt;
         const auto slice = std::min( end - now, Clock::duration( fits_reader::waitingInterval ) );
         const Readiness ready =
            WaitReadable( socket.Get(), int( std::chrono::ceil<std::chrono::milliseconds>( slice ).count() ) );
         if ( ready == Readiness::Failed )
            return std::nullopt;
         if ( ready == Readiness::TimedOut && waiting && waiting() )
            throw pcl::ProcessAborted();
         if ( ready == Readiness::TimedOut )
            continue;
         const std::optional<SocketMessage> message = ReceiveSocketMessage( socket.Get(), 0 );
         if ( !message )
            return std::nullopt;
         if ( const std::optional<Answer> answer = fits_reader::ParseAnswer( message->text );
              answer && answer->number == number )
            return answer;
      }
   }
};

// A function's own, so that a test's static initialiser may set it first.
Reader& TheReader()
{
   static Reader reader;
   return reader;
}

// The fault testing aid's word, from this process's environment at each read:
// CORVANE_FITS_READER_FAULT=crash|hang makes the worker crash or hang once it
// has read the header.
std::string FaultTestingAid()
{
   const char* fault = std::getenv( "CORVANE_FITS_READER_FAULT" );
   const std::string word = fault != nullptr ? fault : "";
   return word.substr( 0, word.find( '\n' ) );
}

// The reader and its workers have this process's limit of open descriptors.
void RefuseTooFewDescriptors( const std::string& path )
{
   rlimit limit = {};
   if ( getrlimit( RLIMIT_NOFILE, &limit ) == 0 && limit.rlim_cur < rlim_t( fits_reader::descriptorsNeeded ) )
      throw CannotReadFits( path, "the limit of open files (ulimit -n) is " + std::to_string( limit.rlim_cur )
                                     + ", below the " + std::to_string( fits_reader::descriptorsNeeded )
                                     + " the reader needs." );
}

} // namespace

void SetFitsReaderProgram( const std::string& path )
{
   TheReader().program = path;
}

void StartFitsReader()
{
   Reader& reader = TheReader();
   const std::lock_guard<std::mutex> turn( reader.turn );
   try
   {
      reader.Start();
   }
   catch ( const pcl::Error& )
   {
   }
}

FitsReadJob::FitsReadJob( int file, int memory, int reply, const std::string& path,
                          const FitsReadWaiting& waiting )
   : m_turn( TheReader().turn, std::try_to_lock )
{
   if ( !m_turn.owns_lock() )
      throw CannotReadFits( path, "another file is being read." );
   RefuseTooFewDescriptors( path );
   Reader& reader = TheReader();
   // A reader that has gone (killed, or ended with the thread that started
   // it), is stopped or does not answer is started again, once.
   for ( int attempt = 0; attempt < 2; ++attempt )
   {
      if ( reader.Runs() && reader.process->IsStopped() )
         reader.End();
      try
      {
         reader.Start();
      }
      catch ( const pcl::Error& error )
      {
         throw CannotReadFits( path, error.Message() + "." );
      }
      m_number = ++reader.lastRequest;
      const std::string request = fits_reader::ReadRequest( m_number, FaultTestingAid(), path );
      if ( SendSocketMessage( reader.socket.Get(), request, { file, memory, reply } ) )
      {
         std::optional<Answer> answer;
         try
         {
            answer = reader.AnswerTo( m_number, startTime, waiting );
         }
         catch ( const pcl::ProcessAborted& )
         {
            reader.End();
            throw;
         }
         if ( answer && answer->kind == Answer::Kind::Started )
            return;
         if ( answer && answer->kind == Answer::Kind::Error )
            throw CannotReadFits( path, "the reader could not start: " + answer->why + "." );
      }
      reader.End();
   }
   throw CannotReadFits( path, "the reader process does not answer." );
}

FitsReadJob::~FitsReadJob()
{
   if ( !m_waited && m_turn.owns_lock() )
   {
      Kill();
      Wait();
   }
}

void FitsReadJob::Kill()
{
   Reader& reader = TheReader();
   if ( !m_waited && reader.Runs() && !SendSocketMessage( reader.socket.Get(), fits_reader::KillRequest( m_number ) ) )
      reader.End();
}

ChildEnd FitsReadJob::Wait()
{
   m_waited = true;
   Reader& reader = TheReader();
   if ( reader.Runs() )
      if ( const std::optional<Answer> answer = reader.AnswerTo( m_number, endTime, {} );
           answer && answer->kind == Answer::Kind::Ended )
         return answer->end;
   reader.End();
   return { true, SIGKILL };
}

} // namespace corvane_host
