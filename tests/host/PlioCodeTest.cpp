// The walk over a PLIO-coded tile agrees with the FITS library's own coder:
// every tile it codes passes, with exactly its words and not one fewer;
// tiles whose list would take the library's decoder past their end, or
// leave samples it never writes, are refused.

#include "imagefiles/FitsImageFile.h"
#include "imagefiles/reading/WorkerPlioCode.h"

#include "platform/Error.h"

#include <fitsio.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

using corvane_host::PlioCodeFitsTile;

// Samples of every kind of run: zeros, a constant, small and large steps
// (values beyond 12 bits need an opcode 1 and its second word), ending in
// zeros or not.
std::vector<int> Samples( int count, bool zerosLast )
{
   std::vector<int> samples( std::size_t( count ), 0 );
   for ( int i = 0; i < count; ++i )
      switch ( i / 7 % 5 )
      {
      case 0: samples[i] = 0; break;
      case 1: samples[i] = 9; break;
      case 2: samples[i] = 9 + i % 3; break;
      case 3: samples[i] = 100000 + i * 3000; break;
      default: samples[i] = i; break;
      }
   if ( zerosLast )
      for ( int i = count * 3 / 4; i < count; ++i )
         samples[i] = 0;
   return samples;
}

// The code the FITS library writes for the samples as one PLIO tile (an
// image of one row), read back from the file's table. The library's coder
// reads 16 bytes of a tile whatever its size: tiles of fewer than 4 samples
// it cannot write.
std::vector<int16_t> LibraryCode( const std::vector<int>& samples )
{
   const std::string path = ( std::filesystem::temp_directory_path()
                              / ( "corvane-plio-code-" + std::to_string( getpid() ) + ".fits" ) )
                               .string();
   fitsfile* file = nullptr;
   int status = 0;
   long axes[2] = { long( samples.size() ), 1 }, first[2] = { 1, 1 };
   fits_create_file( &file, ( "!" + path ).c_str(), &status );
   fits_set_compression_type( file, PLIO_1, &status );
   fits_create_img( file, LONG_IMG, 2, axes, &status );
   fits_write_pix( file, TINT, first, long( samples.size() ), const_cast<int*>( samples.data() ), &status );
   fits_flush_file( file, &status );
   LONGLONG length = 0, offset = 0;
   fits_read_descriptll( file, 1, 1, &length, &offset, &status );
   std::vector<int16_t> code( std::size_t( std::max<LONGLONG>( length, 0 ) ) );
   fits_read_col( file, TSHORT, 1, 1, 1, length, nullptr, code.data(), nullptr, &status );
   fits_close_file( file, &status );
   std::filesystem::remove( path );
   EXPECT_EQ( status, 0 );
   EXPECT_GT( length, 0 );
   return code;
}

TEST( PlioCode, EveryTileTheLibraryCodesFitsExactlyItsWords )
{
   for ( int count : { 4, 7, 40, 5000 } )
      for ( bool zerosLast : { false, true } )
      {
         SCOPED_TRACE( testing::Message() << count << " samples" << ( zerosLast ? ", zeros last" : "" ) );
         const std::vector<int16_t> code = LibraryCode( Samples( count, zerosLast ) );
         EXPECT_TRUE( PlioCodeFitsTile( code, count ) );
         EXPECT_FALSE( PlioCodeFitsTile( std::span( code ).first( code.size() - 1 ), count ) );
      }
}

TEST( PlioCode, DamagedTilesAreRefused )
{
   const std::vector<int16_t> sound = LibraryCode( Samples( 40, false ) );
   ASSERT_TRUE( PlioCodeFitsTile( sound, 40 ) );
   const auto changed = [&]( std::size_t index, int16_t word ) {
      std::vector<int16_t> code = sound;
      code[index] = word;
      return code;
   };
   const std::size_t last = sound.size() - 1;
   const struct
   {
      const char* name;
      std::vector<int16_t> code;
      long samples;
   } cases[] = {
      { "a list longer than the tile", changed( 3, int16_t( sound.size() + 1 ) ), 40 },
      { "a list longer than 15 bits", changed( 4, 1 ), 40 },
      { "a list ending inside its header", changed( 3, 3 ), 40 },
      { "a header that starts before the tile", changed( 1, -3 ), 40 },
      { "a word no coder writes", changed( 8, -1 ), 40 },
      { "a value's first word last", changed( last, int16_t( 1 << 12 ) ), 40 },
      { "more samples than the list covers", sound, 41 },
      { "too short for a header", { 0, 7, -100, 8 }, 1 },
      { "the old layout, longer than the tile", { 9, 0, 1, 10 }, 10 },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE( c.name );
      EXPECT_FALSE( PlioCodeFitsTile( c.code, c.samples ) );
   }
   EXPECT_TRUE( PlioCodeFitsTile( std::vector<int16_t>{ 4, 0, 1, 10 }, 10 ) ) << "the old layout, sound";
}

// A PLIO-compressed image written by the library is read exactly; with the
// list of one tile said longer than its words, it is refused before the
// library's decoder reads past them.
TEST( PlioCode, AnImageWithADamagedTileIsRefused )
{
   const std::string path = ( std::filesystem::temp_directory_path()
                              / ( "corvane-plio-" + std::to_string( getpid() ) + ".fits" ) )
                               .string();
   fitsfile* file = nullptr;
   int status = 0;
   long axes[2] = { 50, 20 }, first[2] = { 1, 1 };
   const std::vector<int> samples = Samples( 50 * 20, false );
   std::vector<unsigned char> bytes( samples.begin(), samples.end() );
   for ( std::size_t i = 0; i < bytes.size(); ++i )
      bytes[i] = static_cast<unsigned char>( samples[i] % 200 );
   fits_create_file( &file, ( "!" + path ).c_str(), &status );
   fits_set_compression_type( file, PLIO_1, &status );
   fits_create_img( file, BYTE_IMG, 2, axes, &status );
   fits_write_pix( file, TBYTE, first, long( bytes.size() ), bytes.data(), &status );
   LONGLONG headerStart = 0, dataStart = 0, dataEnd = 0;
   fits_get_hduaddrll( file, &headerStart, &dataStart, &dataEnd, &status );
   long rowBytes = 0, rows = 0;
   fits_read_key( file, TLONG, "NAXIS1", &rowBytes, nullptr, &status );
   fits_read_key( file, TLONG, "NAXIS2", &rows, nullptr, &status );
   fits_close_file( file, &status );
   ASSERT_EQ( status, 0 );

   const pcl::ImageVariant image = corvane_host::ReadFitsImage( path );
   const auto& pixels = static_cast<const pcl::UInt8Image&>( *image );
   EXPECT_TRUE( std::equal( bytes.begin(), bytes.end(), pixels.PixelData( 0 ) ) );

   // The first tile's list begins the heap; its length is its word 3, big-endian.
   std::fstream damaged( path, std::ios::in | std::ios::out | std::ios::binary );
   damaged.seekp( std::streamoff( dataStart + rowBytes * rows + 6 ) );
   damaged.write( "\x7f\x00", 2 );
   damaged.close();
   try
   {
      corvane_host::ReadFitsImage( path );
      ADD_FAILURE() << "read";
   }
   catch ( const pcl::Error& error )
   {
      EXPECT_EQ( error.Message(), "Cannot read FITS file '" + path + "': damaged compressed image data." );
   }
   std::filesystem::remove( path );
}

} // namespace
