// The reader process that decodes FITS files for the host: it and the worker
// it keeps ready may be killed, a worker may crash or hang, and the user may
// abort a read; each time the read ends as it should and the next read of a
// sound file gives its image.

#include "HostTestImages.h"
#include "imagefiles/FitsImageFile.h"

#include "platform/Error.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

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
      for ( int i = 0; i < 500 && !HasEnded( victim ); ++i )
         usleep( 10000 );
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

} // namespace
