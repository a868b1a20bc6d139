#include "imagefiles/FitsReadJob.h"

#include "files/RegularFiles.h"
#include "files/SocketMessages.h"
#include "imagefiles/FitsReaderProtocol.h"

#include "platform/Error.h"

#include <csignal>
#include <cstdlib>
#include <memory>
#include <optional>

#include <sys/socket.h>
#include <unistd.h>

namespace corvane_host
{

namespace
{

// How long the reader may take to start a worker (the first time, to start
// itself), and to tell a worker's end once the worker closed its reply.
constexpr int startMilliseconds = 30000;
constexpr int endMilliseconds = 10000;

// The reader process and this process's end of its socket; the reader ends
// when this goes (at the program's end too).
struct Reader
{
   std::string program;
   std::unique_ptr<ChildProcess> process;
   FileDescriptor socket;
   std::mutex turn;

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

pcl::Error CannotRead( const std::string& path, const std::string& why )
{
   return pcl::Error( "Cannot read FITS file '" + path + "': " + why + "." );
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

FitsReadJob::FitsReadJob( int file, int memory, int reply, const std::string& path )
   : m_turn( TheReader().turn, std::try_to_lock )
{
   if ( !m_turn.owns_lock() )
      throw CannotRead( path, "another file is being read" );
   Reader& reader = TheReader();
   const std::string request = std::string( fits_reader::readRequest ) + '\n' + FaultTestingAid() + '\n' + path;
   // A reader that has gone (killed, or ended with the thread that started
   // it) is started again, once.
   for ( int attempt = 0; attempt < 2; ++attempt )
   {
      try
      {
         reader.Start();
      }
      catch ( const pcl::Error& error )
      {
         throw CannotRead( path, error.Message() );
      }
      if ( SendSocketMessage( reader.socket.Get(), request, { file, memory, reply } ) )
         if ( const auto answer = ReceiveSocketMessage( reader.socket.Get(), startMilliseconds ) )
         {
            if ( answer->text == fits_reader::startedAnswer )
               return;
            const std::string prefix = fits_reader::errorPrefix;
            if ( answer->text.compare( 0, prefix.size(), prefix ) == 0 )
               throw CannotRead( path, "the reader could not start: " + answer->text.substr( prefix.size() ) );
         }
      reader.End();
   }
   throw CannotRead( path, "the reader process does not answer" );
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
   if ( !m_waited && reader.Runs() && !SendSocketMessage( reader.socket.Get(), fits_reader::killRequest ) )
      reader.End();
}

ChildEnd FitsReadJob::Wait()
{
   m_waited = true;
   Reader& reader = TheReader();
   if ( reader.Runs() )
      if ( const auto answer = ReceiveSocketMessage( reader.socket.Get(), endMilliseconds ) )
         if ( const std::optional<ChildEnd> end = fits_reader::ParseEndedAnswer( answer->text ) )
            return *end;
   reader.End();
   return { true, SIGKILL };
}

} // namespace corvane_host
