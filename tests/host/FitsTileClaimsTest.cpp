// What a compressed image's tiles claim is held to what they can give: a
// tile whose code is too short for its samples is refused as damaged before
// any decoding, and the tiles' scaling (ZSCALE, ZZERO) is read exactly or
// refused as an encoding the host does not read, as BSCALE is.

#include "files/SharedMemory.h"
#include "imagefiles/FitsImageFile.h"
#include "imagefiles/reading/WorkerDecoding.h"

#include "platform/Error.h"

#include "host/FitsTestCards.h"

#include <fitsio.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

using fits_test::Card;
using fits_test::Padded;
using fits_test::Raw;

class FitsTileClaimsTest : public ::testing::Test
{
protected:
   void TearDown() override { std::filesystem::remove( path ); }

   // Writes 16-bit samples as the library does, compressed in one tile (or
   // in rows), with extra keywords in the compressed image's header.
   void WriteCompressed( int compression, const std::vector<long>& axes, const std::vector<unsigned short>& samples,
                         bool oneTile, const std::vector<std::pair<const char*, double>>& keywords = {} ) const
   {
      fitsfile* file = nullptr;
      int status = 0;
      fits_create_file( &file, ( "!" + path ).c_str(), &status );
      fits_set_compression_type( file, compression, &status );
      if ( oneTile )
         fits_set_tile_dim( file, int( axes.size() ), const_cast<long*>( axes.data() ), &status );
      fits_create_img( file, USHORT_IMG, int( axes.size() ), const_cast<long*>( axes.data() ), &status );
      std::vector<long> first( axes.size(), 1 );
      fits_write_pix( file, TUSHORT, first.data(), long( samples.size() ), const_cast<unsigned short*>( samples.data() ),
                      &status );
      for ( const auto& [name, value] : keywords )
         fits_write_key( file, TDOUBLE, name, const_cast<double*>( &value ), nullptr, &status );
      fits_close_file( file, &status );
      ASSERT_EQ( status, 0 );
   }

   // Writes 32 or 64-bit floats as the library does, Rice-coded (quantized)
   // in rows, or deflated without loss. 32-bit floats are given to the
   // library as such: quantizing doubles into a 32-bit image, it writes
   // tiles it cannot decode itself.
   void WriteFloats( int imageType, int compression, const std::vector<double>& samples, long width ) const
   {
      std::vector<float> floats( samples.begin(), samples.end() );
      const bool single = imageType == FLOAT_IMG;
      fitsfile* file = nullptr;
      int status = 0;
      fits_create_file( &file, ( "!" + path ).c_str(), &status );
      fits_set_compression_type( file, compression, &status );
      if ( compression == GZIP_1 )
         fits_set_quantize_level( file, 0, &status );
      long axes[2] = { width, long( samples.size() ) / width }, first[2] = { 1, 1 };
      fits_create_img( file, imageType, 2, axes, &status );
      fits_write_pix( file, single ? TFLOAT : TDOUBLE, first, long( samples.size() ),
                      single ? static_cast<void*>( floats.data() ) : const_cast<double*>( samples.data() ), &status );
      fits_close_file( file, &status );
      ASSERT_EQ( status, 0 );
   }

   std::string Bytes() const
   {
      std::ifstream file( path, std::ios::binary );
      return std::string( std::istreambuf_iterator<char>( file ), {} );
   }

   // Rewrites every card of the keyword (as written, at the start of a card)
   // as keyword = value; true when there was one.
   bool Rewrite( const std::string& keyword, const std::string& value ) const
   {
      std::string bytes = Bytes();
      bool found = false;
      std::string name = keyword;
      name.resize( 8, ' ' );
      for ( std::size_t at = 0; at + 80 <= bytes.size(); at += 80 )
         if ( bytes.compare( at, 9, name + "=" ) == 0 )
         {
            bytes.replace( at, 80, Card( keyword, value ) );
            found = true;
         }
      std::ofstream( path, std::ios::binary | std::ios::trunc ) << bytes;
      return found;
   }

   std::string Refusal() const { return fits_test::Refusal( path ); }

   const std::string path = fits_test::TestFilePath( "corvane-fits-tiles-" );
};

// A tile of a few bytes that claims 10^8 planes: deflated, it can give at
// most about 1032 bytes for each of its own, so it is refused at once (it
// held the worker for minutes and gigabytes before); a Rice-coded one fails
// its code's walk as soon.
TEST_F( FitsTileClaimsTest, ATileThatClaimsMoreThanItsCodeCanGiveIsRefusedAtOnce )
{
   for ( const int compression : { GZIP_1, GZIP_2, RICE_1 } )
   {
      SCOPED_TRACE( compression );
      WriteCompressed( compression, { 1, 1, 8 }, std::vector<unsigned short>( 8, 7 ), true );
      ASSERT_TRUE( Rewrite( "ZNAXIS3", "100000000" ) );
      ASSERT_TRUE( Rewrite( "ZTILE3", "100000000" ) );
      EXPECT_EQ( Refusal(), "Cannot read FITS file '" + path + "': damaged compressed image data." );
   }
}

// A PLIO tile's descriptor counts 16-bit words: one that claims as many
// words as the file has bytes passed a check of its count against the file,
// and the worker took twice the file for them (beyond its address space for a
// large file) and read past the heap. Its bytes are held to the heap's.
TEST_F( FitsTileClaimsTest, APlioTileWhoseWordsReachPastTheHeapIsRefused )
{
   fitsfile* file = nullptr;
   int status = 0;
   long axes[2] = { 40, 10 }, first[2] = { 1, 1 };
   std::vector<unsigned char> samples( 40 * 10 );
   for ( std::size_t i = 0; i < samples.size(); ++i )
      samples[i] = static_cast<unsigned char>( i * 7 % 61 );
   fits_create_file( &file, ( "!" + path ).c_str(), &status );
   fits_set_compression_type( file, PLIO_1, &status );
   fits_create_img( file, BYTE_IMG, 2, axes, &status );
   fits_write_pix( file, TBYTE, first, long( samples.size() ), samples.data(), &status );
   LONGLONG headerStart = 0, dataStart = 0, dataEnd = 0;
   fits_get_hduaddrll( file, &headerStart, &dataStart, &dataEnd, &status );
   char form[FLEN_VALUE] = {}, name[FLEN_VALUE] = {};
   fits_read_key( file, TSTRING, "TFORM1", form, nullptr, &status );
   fits_read_key( file, TSTRING, "TTYPE1", name, nullptr, &status );
   fits_close_file( file, &status );
   ASSERT_EQ( status, 0 );
   ASSERT_EQ( std::string( name ), "COMPRESSED_DATA" );
   ASSERT_EQ( std::string( form ).substr( 0, 3 ), "1PI" ) << "a descriptor of two 32-bit numbers";
   ASSERT_EQ( Refusal(), "read" );

   // The first tile's descriptor begins the table: its count of words, big-endian.
   const auto words = uint32_t( std::filesystem::file_size( path ) );
   const char count[4] = { char( words >> 24 ), char( words >> 16 ), char( words >> 8 ), char( words ) };
   std::fstream damaged( path, std::ios::in | std::ios::out | std::ios::binary );
   damaged.seekp( std::streamoff( dataStart ) );
   damaged.write( count, 4 );
   damaged.close();
   EXPECT_EQ( Refusal(), "Cannot read FITS file '" + path + "': damaged compressed image data." );
}

// The tiles' scaling of an integer image: none (ZSCALE 1, ZZERO 0) reads
// exactly; any other is refused as BSCALE is (the FITS library scales the
// samples, and an integer image holds them cut to integers, or not at all).
TEST_F( FitsTileClaimsTest, AnIntegerImagesTileScalingIsReadExactlyOrRefused )
{
   std::vector<unsigned short> samples( 20 * 30 );
   for ( std::size_t i = 0; i < samples.size(); ++i )
      samples[i] = static_cast<unsigned short>( 1000 + i * 7 % 513 );
   const struct
   {
      const char* name;
      double zscale, zzero;
      const char* refusal;
   } cases[] = {
      { "unscaled", 1, 0, nullptr },
      { "ZSCALE 0.5", 0.5, 0, "with ZSCALE 0.5 and ZZERO 0." },
      { "ZZERO 3", 1, 3, "with ZSCALE 1 and ZZERO 3." },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE( c.name );
      WriteCompressed( RICE_1, { 20, 30 }, samples, false, { { "ZSCALE", c.zscale }, { "ZZERO", c.zzero } } );
      if ( c.refusal == nullptr )
      {
         const pcl::ImageVariant image = corvane_host::ReadFitsImage( path );
         const auto& pixels = static_cast<const pcl::UInt16Image&>( *image );
         EXPECT_TRUE( std::equal( samples.begin(), samples.end(), pixels.PixelData( 0 ) ) );
      }
      else
         EXPECT_EQ( Refusal(), "Unsupported FITS encoding in '" + path + "': BITPIX 16 " + c.refusal
                                  + " Integer images are read unscaled." );
   }
}

// Floating-point tiles coded in integers need the quantization that scales
// them back: without one (its columns renamed away), the FITS library read
// past its buffers and gave pixels that changed from run to run; such a file
// is damaged. Floats deflated without loss need none and read exactly.
TEST_F( FitsTileClaimsTest, FloatTilesWithoutTheirQuantizationAreRefused )
{
   std::vector<double> samples( 16 * 12 );
   for ( std::size_t i = 0; i < samples.size(); ++i )
      samples[i] = 0.25 * double( i % 37 );
   for ( const int imageType : { FLOAT_IMG, DOUBLE_IMG } )
   {
      SCOPED_TRACE( imageType );
      WriteFloats( imageType, GZIP_1, samples, 16 );
      const pcl::ImageVariant image = corvane_host::ReadFitsImage( path );
      ASSERT_EQ( std::size_t( image->Width() ) * std::size_t( image->Height() ), samples.size() );
      for ( std::size_t i = 0; i < samples.size(); ++i )
         ASSERT_EQ( imageType == FLOAT_IMG ? double( static_cast<const pcl::Image&>( *image ).PixelData( 0 )[i] )
                                           : static_cast<const pcl::DImage&>( *image ).PixelData( 0 )[i],
                    samples[i] );

      WriteFloats( imageType, RICE_1, samples, 16 );
      ASSERT_EQ( Refusal(), "read" );
      ASSERT_TRUE( Rewrite( "TTYPE2", "'XSCALE'" ) );
      ASSERT_TRUE( Rewrite( "TTYPE3", "'XZERO'" ) );
      EXPECT_EQ( Refusal(), "Cannot read FITS file '" + path + "': damaged compressed image data." );
   }
}

// A file of some 70 kB that claims a 16384 x 8192 image of 32-bit floats
// (512 MiB), every row's tile pointing at one stream of 200 bytes of
// garbage: the worker's decoding fails at the first tile, having taken the
// pages of one step of rows, not those of the whole image (its shared memory
// was populated at its full size before any tile was decoded).
TEST_F( FitsTileClaimsTest, AFileThatClaimsGigabytesHoldsOnlyWhatItHasDecoded )
{
   constexpr long width = 16384, height = 8192, code = 200;
   std::string header;
   for ( const std::string& card :
         { Card( "SIMPLE", "T" ), Card( "BITPIX", "8" ), Card( "NAXIS", "0" ), Card( "EXTEND", "T" ), Raw( "END" ) } )
      header += card;
   std::string table = Padded( header, ' ' );
   header.clear();
   for ( const std::string& card :
         { Card( "XTENSION", "'BINTABLE'" ), Card( "BITPIX", "8" ), Card( "NAXIS", "2" ), Card( "NAXIS1", "8" ),
           Card( "NAXIS2", std::to_string( height ) ), Card( "PCOUNT", std::to_string( code ) ), Card( "GCOUNT", "1" ),
           Card( "TFIELDS", "1" ), Card( "TTYPE1", "'COMPRESSED_DATA'" ),
           Card( "TFORM1", "'1PB(" + std::to_string( code ) + ")'" ), Card( "ZIMAGE", "T" ), Card( "ZBITPIX", "-32" ),
           Card( "ZNAXIS", "2" ), Card( "ZNAXIS1", std::to_string( width ) ), Card( "ZNAXIS2", std::to_string( height ) ),
           Card( "ZTILE1", std::to_string( width ) ), Card( "ZTILE2", "1" ), Card( "ZCMPTYPE", "'GZIP_1'" ),
           Card( "ZQUANTIZ", "'NONE'" ), Raw( "END" ) } )
      header += card;
   table += Padded( header, ' ' );
   std::string data;
   for ( long row = 0; row < height; ++row )
      data += std::string{ 0, 0, 0, char( code ), 0, 0, 0, 0 };  // code bytes at the heap's start
   data += std::string( code, char( 0xA5 ) );
   std::ofstream( path, std::ios::binary | std::ios::trunc ) << table + Padded( data, '\0' );

   const int descriptor = open( path.c_str(), O_RDONLY );
   ASSERT_GE( descriptor, 0 );
   const corvane_host::SharedMemoryFile samples;
   EXPECT_THROW( corvane_host::DecodeFitsImage( descriptor, int64_t( std::filesystem::file_size( path ) ), path,
                                                [&]( const corvane_host::FitsImageShape& shape ) {
                                                   return corvane_host::SizeAndMapSharedMemory( samples.Descriptor(),
                                                                                                shape.Bytes() );
                                                } ),
                 pcl::Error );
   close( descriptor );
   struct stat memory = {};
   ASSERT_EQ( fstat( samples.Descriptor(), &memory ), 0 );
   EXPECT_EQ( memory.st_size, width * height * 4 );
   EXPECT_LE( memory.st_blocks * 512, 80 << 20 );
   EXPECT_EQ( Refusal(), "Cannot read FITS file '" + path + "': error uncompressing image" );
}

// A sound cube of 200,000 planes of one pixel, deflated in one tile, as
// fpack writes it: read a plane at a time, the tile was decoded once per
// plane, and the read ran out of its time as a damaged file does.
TEST_F( FitsTileClaimsTest, ATileSpanningManyPlanesIsDecodedOnce )
{
   constexpr long planes = 200000;
   std::vector<unsigned short> samples( planes );
   for ( long i = 0; i < planes; ++i )
      samples[i] = static_cast<unsigned short>( i * 7919 % 65536 );
   WriteCompressed( GZIP_1, { 1, 1, planes }, samples, true );
   const pcl::ImageVariant image = corvane_host::ReadFitsImage( path );
   const auto& pixels = static_cast<const pcl::UInt16Image&>( *image );
   ASSERT_EQ( pixels.NumberOfChannels(), planes );
   for ( long i = 0; i < planes; ++i )
      ASSERT_EQ( pixels.PixelData( int( i ) )[0], samples[i] ) << "plane " << i;
}

} // namespace
