#include "HostTestImages.h"
#include "imagefiles/FitsImageFile.h"

#include "platform/Error.h"
#include "support/SampleTypeList.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace
{

class FitsImageFileTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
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
   const pcl::ImageVariant complex = pcl::ImageVariant::Owning( pcl::ComplexImage( 3, 3 ) );
   EXPECT_THROW( corvane_host::WriteFitsImage( complex, path ), pcl::Error );
   std::ifstream file( path );
   std::string text;
   std::getline( file, text );
   EXPECT_EQ( text, "keep me" );
   EXPECT_EQ( std::distance( std::filesystem::directory_iterator( folder ), {} ), 1 );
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
      EXPECT_NE( error.Message().find( "Cannot open FITS file '" + path + "'" ), std::string::npos ) << error.Message();
   }
}

} // namespace
