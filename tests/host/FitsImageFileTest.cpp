/*
 * Tests the host's FITS reading and writing through corvane_host::WriteFitsImage and
 * ReadFitsImage. The fixture gives each test its own temporary folder and removes it afterwards.
 * Typed round trips write ramp images of each type in test::RealSampleTypes, in several channel
 * layouts, and compare the bytes that are read back. Other tests check three things: failed
 * writes, including one beyond the process's file-size limit, leave an existing file as it was; a
 * file that is not FITS is refused by name; and images that cfitsio itself wrote in extensions or
 * compressed tiles are read.
 */
#include "HostTestImages.h"
#include "files/AtomicFile.h"
#include "imagefiles/FitsImageFile.h"

#include "platform/Error.h"
#include "support/SampleTypeList.h"

#include <fitsio.h>
#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include <sys/resource.h>

namespace
{

class FitsImageFileTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      // The run's random seed and the test's name make the folder's name, so no two tests of one
      // run share files.
      folder = std::filesystem::temp_directory_path()
               / ( "corvane-fits-" + std::to_string( ::testing::UnitTest::GetInstance()->random_seed() ) + "-"
                   + ::testing::UnitTest::GetInstance()->current_test_info()->name() );
      std::filesystem::create_directories( folder );
   }
   void TearDown() override { std::filesystem::remove_all( folder ); }

   std::string PathOf( const char* name ) const { return ( folder / name ).string(); }

   std::filesystem::path folder;
};

template <class P>
class FitsRoundTripTest : public FitsImageFileTest
{
};

TYPED_TEST_SUITE( FitsRoundTripTest, test::RealSampleTypes );

TYPED_TEST( FitsRoundTripTest, EveryLayoutReadsBackExactly )
{
   const struct
   {
      int channels;
      pcl::ColorSpace colorSpace;
   } layouts[] = { { 1, pcl::ColorSpace::Gray }, { 2, pcl::ColorSpace::Gray }, { 3, pcl::ColorSpace::RGB },
                   { 5, pcl::ColorSpace::RGB } };
   for ( const auto& layout : layouts )
   {
      SCOPED_TRACE( layout.channels );
      // The ramp is 7 by 5, and the last check compares SampleBytes of both images, so any change
      // of sample value or order fails.
      const pcl::ImageVariant written = RampImage<TypeParam>( 7, 5, layout.channels, layout.colorSpace );
      const std::string path = this->PathOf( "image.fits" );
      corvane_host::WriteFitsImage( written, path );
      const pcl::ImageVariant read = corvane_host::ReadFitsImage( path );
      ASSERT_TRUE( read.IsImage() );
      EXPECT_EQ( read.IsFloatSample(), TypeParam::isFloat );
      EXPECT_EQ( read.BitsPerSample(), TypeParam::bitsPerSample );
      EXPECT_EQ( read->Width(), 7 );
      EXPECT_EQ( read->Height(), 5 );
      EXPECT_EQ( read->NumberOfChannels(), layout.channels );
      EXPECT_EQ( read->ColorSpace(), layout.colorSpace );
      EXPECT_EQ( SampleBytes( *read ), SampleBytes( *written ) );
   }
}

TEST_F( FitsImageFileTest, AFailedWriteLeavesTheExistingFileAlone )
{
   const std::string path = PathOf( "keep.fits" );
   std::ofstream( path ) << "keep me";
   // The writer refuses a complex image with pcl::Error, and the checks after the write require
   // the old text and a folder with exactly one entry, so no temporary file may be left behind.
   const pcl::ImageVariant complex = pcl::ImageVariant::Owning( pcl::ComplexImage( 3, 3 ) );
   EXPECT_THROW( corvane_host::WriteFitsImage( complex, path ), pcl::Error );
   std::ifstream file( path );
   std::string text;
   std::getline( file, text );
   EXPECT_EQ( text, "keep me" );
   EXPECT_EQ( std::distance( std::filesystem::directory_iterator( folder ), {} ), 1 );
}

namespace
{
// Counts SIGXFSZ deliveries; a handler may write a volatile sig_atomic_t.
volatile std::sig_atomic_t s_fileSizeSignals = 0;
extern "C" void CountFileSizeSignal( int )
{
   s_fileSizeSignals = s_fileSizeSignals + 1;
}
} // namespace

// A write beyond the file-size limit fails like any other, leaving the
// existing file alone; the limit's signal is the program's again afterwards.
TEST_F( FitsImageFileTest, AWriteBeyondTheFileSizeLimitFailsAndTheSignalIsTheProgramsAgain )
{
   // The counting handler replaces SIGXFSZ's default action, which ends the process, so a
   // delivered signal shows as a count. The previous action is kept in kept and restored at the
   // end.
   struct sigaction counting = {}, kept = {};
   counting.sa_handler = CountFileSizeSignal;
   sigemptyset( &counting.sa_mask );
   ASSERT_EQ( sigaction( SIGXFSZ, &counting, &kept ), 0 );

   const std::string path = PathOf( "keep.fits" );
   std::ofstream( path ) << "keep me";
   const pcl::ImageVariant image = RampImage<pcl::FloatPixelTraits>( 100, 100, 1, pcl::ColorSpace::Gray );
   struct rlimit limit = {}, unlimited = {};
   ASSERT_EQ( getrlimit( RLIMIT_FSIZE, &unlimited ), 0 );
   limit = unlimited;
   // 8192 bytes is far below the 40000 bytes of samples in a 100 by 100 float image, so the write
   // must cross the limit.
   limit.rlim_cur = 8192;
   ASSERT_EQ( setrlimit( RLIMIT_FSIZE, &limit ), 0 );
   std::string message;
   try
   {
      corvane_host::WriteFitsImage( image, path );
   }
   catch ( const pcl::Error& error )
   {
      message = error.Message();
   }
   // The old limit comes back right after the write, before anything else writes a file.
   setrlimit( RLIMIT_FSIZE, &unlimited );
   EXPECT_EQ( message, "Cannot write FITS file '" + path + "': File too large" );
   // Zero means the writer kept SIGXFSZ from reaching the handler, and the failure arrived as an
   // error carrying the system's "File too large" text.
   EXPECT_EQ( s_fileSizeSignals, 0 );
   std::ifstream file( path );
   std::string text;
   std::getline( file, text );
   EXPECT_EQ( text, "keep me" );
   EXPECT_EQ( std::distance( std::filesystem::directory_iterator( folder ), {} ), 1 );

   {
      // Outputs that overlap: the signal stays ignored until the last goes.
      auto first = std::make_unique<corvane_host::FileSizeLimitSignalIgnored>();
      // With two guards alive, destroying the first must not give the signal back. The raise
      // inside the block is counted only after the second guard goes, and the raise after the
      // block then counts 1.
      const corvane_host::FileSizeLimitSignalIgnored second;
      first.reset();
      raise( SIGXFSZ );
      EXPECT_EQ( s_fileSizeSignals, 0 );
   }
   raise( SIGXFSZ );
   EXPECT_EQ( s_fileSizeSignals, 1 );
   // Restores the action SIGXFSZ had before the test.
   sigaction( SIGXFSZ, &kept, nullptr );
}

TEST_F( FitsImageFileTest, AFileThatIsNotFitsIsRefusedByName )
{
   const std::string path = PathOf( "garbage.fits" );
   std::ofstream( path ) << "this is not a FITS file";
   try
   {
      corvane_host::ReadFitsImage( path );
      FAIL() << "read garbage";
   }
   catch ( const pcl::Error& error )
   {
      // Only the file's name in the message is required; the rest of the text may vary.
      EXPECT_NE( error.Message().find( "FITS file '" + path + "'" ), std::string::npos ) << error.Message();
   }
}

// Writes a 3-plane image with cfitsio itself: in the primary HDU or in an
// extension after an empty primary, plain or compressed in tiles losslessly
// (Rice for integers, gzip for floats), of the library's default size (rows)
// or of the given one.
template <class P>
void WriteWithCfitsio( const std::string& path, const pcl::GenericImage<P>& image, bool inExtension, bool compressed,
                       const std::array<long, 3>& tile )
{
   // Rice for unsigned 16-bit samples, gzip for floats; a quantize level of 0 keeps float samples
   // unquantized, so the tiles hold exact values.
   const int compression = !compressed ? 0 : P::isFloat ? GZIP_1 : RICE_1;
   fitsfile* file = nullptr;
   int status = 0;
   fits_create_file( &file, path.c_str(), &status );
   // An empty primary image of no axes goes first, so the next fits_create_img makes the image an
   // extension.
   if ( inExtension )
      fits_create_img( file, BYTE_IMG, 0, nullptr, &status );
   if ( compression != 0 )
   {
      fits_set_compression_type( file, compression, &status );
      fits_set_quantize_level( file, 0, &status );
      // A zero first dimension, the cases' default {}, leaves the library's default tiling by
      // rows.
      if ( tile[0] != 0 )
         fits_set_tile_dim( file, 3, const_cast<long*>( tile.data() ), &status );
   }
   // FITS axes run fastest first: width, then height, then planes.
   long naxes[3] = { image.Width(), image.Height(), image.NumberOfChannels() };
   const bool isFloat = P::isFloat;
   fits_create_img( file, isFloat ? FLOAT_IMG : USHORT_IMG, 3, naxes, &status );
   // In one write: the library compresses a tile across planes only whole.
   std::vector<typename P::sample> samples;
   // Planes are concatenated in channel order, matching NAXIS3.
   for ( int c = 0; c < image.NumberOfChannels(); ++c )
      samples.insert( samples.end(), image.PixelData( c ), image.PixelData( c ) + image.NumberOfPixels() );
   long first[3] = { 1, 1, 1 };
   // cfitsio calls do nothing once status is nonzero, so the single check after closing reports
   // the first failure.
   fits_write_pix( file, isFloat ? TFLOAT : TUSHORT, first, long( samples.size() ), samples.data(), &status );
   fits_close_file( file, &status );
   char text[FLEN_ERRMSG] = {};
   fits_get_errstatus( status, text );
   ASSERT_EQ( status, 0 ) << text;
}

// The first HDU that holds an image is read, whether an extension after an
// empty primary or a tile-compressed image, pixel for pixel; tiles of any
// shape, even larger than the image (the library writes what it is asked
// for), are sound.
TEST_F( FitsImageFileTest, TheFirstImageIsReadFromExtensionsAndCompressedTiles )
{
   const struct
   {
      const char* name;
      bool inExtension;
      bool compressed;
      // The tile is given as width, height, planes. On the 40 by 30 by 3 image, {16, 8, 2} leaves
      // partial tiles at the right edge, the bottom and the last plane (40 = 2·16 + 8, 30 = 3·8 +
      // 6, 3 = 2 + 1). {64, 64, 4} gives one tile larger than the image.
      std::array<long, 3> tile;
   } cases[] = { { "extension", true, false, {} },
                 { "compressed", false, true, {} },
                 { "compressed extension", true, true, {} },
                 { "compressed in blocks across planes", false, true, { 16, 8, 2 } },
                 { "compressed in tiles larger than the image", true, true, { 64, 64, 4 } } };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE( c.name );
      const pcl::ImageVariant floats = RampImage<pcl::FloatPixelTraits>( 40, 30, 3, pcl::ColorSpace::RGB );
      const pcl::ImageVariant words = RampImage<pcl::UInt16PixelTraits>( 40, 30, 3, pcl::ColorSpace::RGB );
      for ( const pcl::ImageVariant* written : { &floats, &words } )
      {
         const std::string path = PathOf( "image.fits" );
         // fits_create_file fails on an existing file when the name has no "!" before it, and the
         // path is reused for each case.
         std::filesystem::remove( path );
         pcl::DispatchImage( *written, [&]<class P>( const pcl::GenericImage<P>& typed ) {
            // The lambda is instantiated for every sample type; only float and 16-bit unsigned
            // reach WriteWithCfitsio, the two types it writes as FLOAT_IMG and USHORT_IMG.
            if constexpr ( std::is_same_v<P, pcl::FloatPixelTraits> || std::is_same_v<P, pcl::UInt16PixelTraits> )
               WriteWithCfitsio( path, typed, c.inExtension, c.compressed, c.tile );
         } );
         const pcl::ImageVariant read = corvane_host::ReadFitsImage( path );
         ASSERT_TRUE( read.IsImage() );
         EXPECT_EQ( read.IsFloatSample(), written->IsFloatSample() );
         EXPECT_EQ( read->NumberOfChannels(), 3 );
         // Equal bytes show that the compressed tiles decode pixel for pixel.
         EXPECT_EQ( SampleBytes( *read ), SampleBytes( **written ) );
      }
   }
}

} // namespace
