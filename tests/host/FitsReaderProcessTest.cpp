// The reader process that decodes FITS files for the host: it and the worker
// it keeps ready may be killed or stopped, a worker may crash or hang, and the
// user may abort a read, even once its worker has ended; each time the read
// ends as it should and the next reads of sound files give their images.

#include "HostTestImages.h"
#include "imagefiles/FitsImageFile.h"
#include "imagefiles/reading/ReadingProtocol.h"

#include "platform/Error.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace
{

// The children of a process, as the system lists them.
std::vector<pid_t> ChildrenOf( pid_t parent )
{
   std::vector<pid_t> children;
   const std::filesystem::path tasks = "/proc/" + std::to_string( parent ) + "/task";
   std::error_code error;
   for ( const auto& task : std::filesystem::directory_iterator( tasks, error ) )
   {
      std::ifstream list( task.path() / "children" );
      for ( pid_t child = 0; list >> child; )
         children.push_back( child );
   }
   return children;
}

bool IsReader( pid_t process )
{
   std::ifstream file( "/proc/" + std::to_string( process ) + "/cmdline" );
   const std::string line( ( std::istreambuf_iterator<char>( file ) ), std::istreambuf_iterator<char>() );
   return line.find( "internal-fits-reader" ) != std::string::npos;
}

// True once a process has ended (a zombie not yet reaped, or gone).
bool HasEnded( pid_t process )
{
   std::ifstream stat( "/proc/" + std::to_string( process ) + "/stat" );
   std::string id, name, state;
   return !( stat >> id >> name >> state ) || state == "Z";
}

// The process's state letter ('S', 'R', 'T' when stopped, ...), '?' once gone.
char StateOf( pid_t process )
{
   std::ifstream stat( "/proc/" + std::to_string( process ) + "/stat" );
   std::string id, name, state;
   return stat >> id >> name >> state ? state[0] : '?';
}

// Whether a process holds the file where the worker holds the file it reads.
bool HoldsAsWorker( pid_t process, const std::string& file )
{
   std::error_code error;
   const std::filesystem::path held = std::filesystem::read_symlink(
      "/proc/" + std::to_string( process ) + "/fd/" + std::to_string( corvane_host::fits_reader::fileDescriptor ),
      error );
   return !error && held == std::filesystem::weakly_canonical( file );
}

// Whether a worker holds its reply pipe and this process no longer holds
// the pipe's writing end: the host closes its own once the reader has said
// that the worker started.
bool StartedWithReplyPipe( pid_t worker )
{
   std::error_code error;
   const std::filesystem::path pipe = std::filesystem::read_symlink(
      "/proc/" + std::to_string( worker ) + "/fd/" + std::to_string( corvane_host::fits_reader::replyDescriptor ),
      error );
   if ( error || pipe.string().rfind( "pipe:", 0 ) != 0 )
      return false;
   for ( const auto& entry : std::filesystem::directory_iterator( "/proc/self/fd", error ) )
   {
      std::error_code linkError;
      if ( std::filesystem::read_symlink( entry.path(), linkError ) != pipe )
         continue;
      std::ifstream info( "/proc/self/fdinfo/" + entry.path().filename().string() );
      for ( std::string key, flags; info >> key; )
         if ( key == "flags:" && info >> flags && ( std::stoul( flags, nullptr, 8 ) & O_ACCMODE ) == O_WRONLY )
            return false;
   }
   return true;
}

// Waits for a process's end (a zombie, or gone).
void AwaitEnd( pid_t process )
{
   for ( int i = 0; i < 500 && !HasEnded( process ); ++i )
      usleep( 10000 );
}

// The reader process this test program runs, or 0.
pid_t Reader()
{
   for ( pid_t child : ChildrenOf( getpid() ) )
      if ( IsReader( child ) )
         return child;
   return 0;
}

// Sets the reader's fault testing aid for this process's reads while it lives.
class ReaderFault
{
public:
   explicit ReaderFault( const char* fault ) { setenv( "CORVANE_FITS_READER_FAULT", fault, 1 ); }
   ~ReaderFault() { unsetenv( "CORVANE_FITS_READER_FAULT" ); }
};

class FitsReaderProcessTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      folder = std::filesystem::temp_directory_path()
               / ( "corvane-fits-reader-" + std::to_string( getpid() ) + "-"
                   + ::testing::UnitTest::GetInstance()->current_test_info()->name() );
      std::filesystem::create_directories( folder );
      path = ( folder / "ramp.fits" ).string();
      corvane_host::WriteFitsImage( image, path );
   }
   void TearDown() override { std::filesystem::remove_all( folder ); }

   // The next read of the sound file gives its samples.
   void ExpectSoundRead() const
   {
      const pcl::ImageVariant read = corvane_host::ReadFitsImage( path );
      EXPECT_EQ( SampleBytes( *read ), SampleBytes( *image ) );
   }

   const pcl::ImageVariant image = RampImage<pcl::UInt16PixelTraits>( 23, 17, 3, pcl::ColorSpace::RGB );
   std::filesystem::path folder;
   std::string path;
};

TEST_F( FitsReaderProcessTest, ReadsAgainOnceItsProcessesAreKilled )
{
   struct Case
   {
      const char* name;
      std::function<pid_t( pid_t reader )> victim;
   };
   const Case cases[] = {
      { "the reader", []( pid_t reader ) { return reader; } },
      { "the worker it keeps ready",
        []( pid_t reader ) {
           const std::vector<pid_t> spares = ChildrenOf( reader );
           return spares.size() == 1 ? spares[0] : 0;
        } },
   };
   for ( const Case& c : cases )
   {
      SCOPED_TRACE( c.name );
      ExpectSoundRead();
      const pid_t reader = Reader();
      ASSERT_NE( reader, 0 );
      // The reader forks its next worker once a read has ended: wait for it.
      pid_t victim = 0;
      for ( int i = 0; i < 500 && victim == 0; ++i, usleep( 10000 ) )
         victim = c.victim( reader );
      ASSERT_NE( victim, 0 );
      ASSERT_EQ( kill( victim, SIGKILL ), 0 );
      AwaitEnd( victim );
      ExpectSoundRead();
   }
}

TEST_F( FitsReaderProcessTest, AWorkerThatFailsLeavesTheReaderReady )
{
   ExpectSoundRead();
   const pid_t reader = Reader();
   {
      const ReaderFault crash( "crash" );
      try
      {
         corvane_host::ReadFitsImage( path );
         ADD_FAILURE() << "a crashed worker gave an image";
      }
      catch ( const pcl::Error& error )
      {
         EXPECT_NE( error.Message().find( "damaged or unreadable data (the decoder crashed: SIGSEGV)" ),
                    std::string::npos )
            << error.Message();
      }
   }
   ExpectSoundRead();
   {
      // A hanging worker, which the user aborts at the third time the read
      // asks, well before its time limit.
      const ReaderFault hang( "hang" );
      int asked = 0;
      EXPECT_THROW( corvane_host::ReadFitsImage( path, [&] { return ++asked == 3; } ), pcl::ProcessAborted );
      EXPECT_EQ( asked, 3 );
   }
   ExpectSoundRead();
   // The same reader: each failed worker was ended and reaped by it, none
   // left it without answer.
   EXPECT_EQ( Reader(), reader );
}

// An abort that lands once the worker has ended, before the host has read its
// reply: the host's "kill" then reaches a reader that has already answered
// the worker's end. Were that "kill" answered, or answers not tied to their
// requests, the next reads would take the wrong answers and fail.
TEST_F( FitsReaderProcessTest, AnAbortAfterTheWorkerHasEndedLeavesTheNextReadsExact )
{
   ExpectSoundRead();
   const pid_t reader = Reader();
   ASSERT_NE( reader, 0 );
   {
      // The hanging worker is the reader's only child: it is killed, and
      // once the reader has answered its end (it then forks its next
      // worker), the read is aborted. `waiting` is called while the read
      // waits for the reader to say the worker started too: it acts only
      // once the worker holds the file and that has been said.
      const ReaderFault hang( "hang" );
      const auto abortOnceEnded = [&] {
         const std::vector<pid_t> workers = ChildrenOf( reader );
         if ( workers.size() == 1 && !( HoldsAsWorker( workers[0], path ) && StartedWithReplyPipe( workers[0] ) ) )
            return false;
         EXPECT_EQ( workers.size(), 1u );
         if ( workers.size() != 1 )
            return true;
         kill( workers[0], SIGKILL );
         for ( int i = 0; i < 1000; ++i, usleep( 10000 ) )
            if ( const std::vector<pid_t> now = ChildrenOf( reader ); now.size() == 1 && now[0] != workers[0] )
               return true;
         ADD_FAILURE() << "the reader did not fork its next worker";
         return true;
      };
      EXPECT_THROW( corvane_host::ReadFitsImage( path, abortOnceEnded ), pcl::ProcessAborted );
   }
   const pcl::ImageVariant images[] = {
      RampImage<pcl::UInt8PixelTraits>( 5, 4, 1, pcl::ColorSpace::Gray ),
      RampImage<pcl::FloatPixelTraits>( 7, 3, 3, pcl::ColorSpace::RGB ),
      RampImage<pcl::UInt32PixelTraits>( 2, 9, 2, pcl::ColorSpace::Gray ),
   };
   for ( int i = 0; i < 3; ++i )
   {
      const std::string other = ( folder / ( "other-" + std::to_string( i ) + ".fits" ) ).string();
      corvane_host::WriteFitsImage( images[i], other );
      try
      {
         EXPECT_EQ( SampleBytes( *corvane_host::ReadFitsImage( other ) ), SampleBytes( *images[i] ) ) << i;
      }
      catch ( const pcl::Error& error )
      {
         ADD_FAILURE() << i << ": " << error.Message();
      }
   }
   EXPECT_EQ( Reader(), reader );
}

// A reader stopped between reads (SIGSTOP) answers nothing: the next read
// replaces it at once rather than waiting out the reader's time to answer
// (30 s, on the GUI thread).
TEST_F( FitsReaderProcessTest, AReaderStoppedBetweenReadsIsReplacedAtOnce )
{
   ExpectSoundRead();
   const pid_t reader = Reader();
   ASSERT_NE( reader, 0 );
   ASSERT_EQ( kill( reader, SIGSTOP ), 0 );
   for ( int i = 0; i < 500 && StateOf( reader ) != 'T'; ++i )
      usleep( 10000 );
   ASSERT_EQ( StateOf( reader ), 'T' );
   const auto start = std::chrono::steady_clock::now();
   ExpectSoundRead();
   EXPECT_LT( std::chrono::steady_clock::now() - start, std::chrono::seconds( 10 ) );
   EXPECT_NE( Reader(), reader );
   EXPECT_EQ( StateOf( reader ), '?' ) << "the stopped reader was left behind";
}

// The reader and its workers read under the limit of open descriptors the
// host asks for (ulimit -n), even when the reader must fork a worker for a
// read, as it holds the request's descriptors: the most it ever holds.
TEST_F( FitsReaderProcessTest, TheReaderReadsUnderTheFewestDescriptorsItNeeds )
{
   ExpectSoundRead();
   const pid_t reader = Reader();
   ASSERT_NE( reader, 0 );
   const rlim_t fewest = rlim_t( corvane_host::fits_reader::descriptorsNeeded );
   const rlimit limit = { fewest, fewest };
   ASSERT_EQ( prlimit( reader, RLIMIT_NOFILE, &limit, nullptr ), 0 );
   // The worker it keeps ready was forked under the former limit: once it
   // has read, the next is forked under this one.
   ExpectSoundRead();
   ExpectSoundRead();
   // The reader forks its next worker once a read has ended: wait for it.
   std::vector<pid_t> spares;
   for ( int i = 0; i < 500 && spares.size() != 1; ++i, usleep( 10000 ) )
      spares = ChildrenOf( reader );
   ASSERT_EQ( spares.size(), 1u );
   ASSERT_EQ( kill( spares[0], SIGKILL ), 0 );
   AwaitEnd( spares[0] );
   ExpectSoundRead();
   EXPECT_EQ( Reader(), reader );
   // Later reads get a reader of the usual limit.
   kill( reader, SIGKILL );
   AwaitEnd( reader );
}

// Every look at a file's contents is the worker's: with a worker that
// crashes before it reads anything, even files whose headers the checks
// refuse end as that crash, so the host itself parsed none of them (a check
// left in the host would refuse them first, with its own message).
TEST_F( FitsReaderProcessTest, TheHostLooksAtNoFilesContents )
{
   auto card = []( std::string text ) {
      text.resize( 80, ' ' );
      return text;
   };
   std::string manyAxes = card( "SIMPLE  =                    T" ) + card( "BITPIX  =                    8" )
                          + card( "NAXIS   =                  120" );
   for ( int axis = 1; axis <= 120; ++axis )
      manyAxes += card( "NAXIS" + std::to_string( axis ) + " = 1" );
   manyAxes += card( "END" );
   manyAxes.resize( ( manyAxes.size() / 2880 + 2 ) * 2880, ' ' );
   const struct
   {
      const char* name;
      std::string bytes;
   } files[] = {
      { "a header of 120 axes", manyAxes },
      { "no FITS file", std::string( 5000, 'x' ) },
   };
   const ReaderFault crash( "crash-at-start" );
   for ( const auto& file : files )
   {
      SCOPED_TRACE( file.name );
      const std::string damaged = ( folder / "damaged.fits" ).string();
      std::ofstream( damaged, std::ios::binary | std::ios::trunc ) << file.bytes;
      try
      {
         corvane_host::ReadFitsImage( damaged );
         ADD_FAILURE() << "a crashed worker gave an image";
      }
      catch ( const pcl::Error& error )
      {
         EXPECT_EQ( error.Message(), "Cannot read FITS file '" + damaged
                                        + "': damaged or unreadable data (the decoder crashed: SIGSEGV)." );
      }
   }
}

} // namespace
