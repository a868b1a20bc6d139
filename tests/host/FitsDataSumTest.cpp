// A FITS file that carries DATASUM is read only when its data matches it:
// a bit flipped in the data (an image's samples, a Rice tile of a compressed
// image) is refused as damaged data, while a header edited after writing (a
// CHECKSUM that alone no longer matches) is read as it stands.

#include "imagefiles/FitsImageFile.h"

#include "platform/Error.h"

#include <fitsio.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

// A 40 x 30 image of 16-bit samples 1000 + x + 7y (BZERO 32768), written by
// the FITS library with its checksums, Rice-compressed or not. Returns where
// its data unit begins, past the compressed table's rows for a compressed
// one (its heap, the tiles' code).
long WriteImage( const std::string& path, bool compressed )
{
   fitsfile* file = nullptr;
   int status = 0;
   long axes[2] = { 40, 30 };
   fits_create_file( &file, ( "!" + path ).c_str(), &status );
   if ( compressed )
      fits_set_compression_type( file, RICE_1, &status );
   fits_create_img( file, USHORT_IMG, 2, axes, &status );
   std::vector<unsigned short> samples( 40 * 30 );
   for ( std::size_t i = 0; i < samples.size(); ++i )
      samples[i] = static_cast<unsigned short>( 1000 + i % 40 + 7 * ( i / 40 ) );
   long first[2] = { 1, 1 };
   fits_write_pix( file, TUSHORT, first, long( samples.size() ), samples.data(), &status );
   fits_write_chksum( file, &status );
   LONGLONG headerStart = 0, dataStart = 0, dataEnd = 0;
   fits_get_hduaddrll( file, &headerStart, &dataStart, &dataEnd, &status );
   long rowBytes = 0, rows = 0;
   if ( compressed )
   {
      fits_read_key( file, TLONG, "NAXIS1", &rowBytes, nullptr, &status );
      fits_read_key( file, TLONG, "NAXIS2", &rows, nullptr, &status );
   }
   fits_close_file( file, &status );
   EXPECT_EQ( status, 0 );
   return long( dataStart ) + rowBytes * rows;
}

void FlipBit( const std::string& path, long offset )
{
   std::fstream file( path, std::ios::in | std::ios::out | std::ios::binary );
   file.seekg( offset );
   const char byte = char( file.get() ^ 0x10 );
   file.seekp( offset );
   file.put( byte );
}

// Changes the text of the first card's comment: the header's CHECKSUM no
// longer matches, its data's DATASUM still does.
void EditHeader( const std::string& path )
{
   std::fstream file( path, std::ios::in | std::ios::out | std::ios::binary );
   file.seekp( 60 );
   file.write( "edited", 6 );
}

// What reading the file gives: its sample (7, 3) or the message it is
// refused with.
std::string ReadOutcome( const std::string& path )
{
   try
   {
      const pcl::ImageVariant image = corvane_host::ReadFitsImage( path );
      return std::to_string( static_cast<const pcl::UInt16Image&>( *image )( 7, 3 ) );
   }
   catch ( const pcl::Error& error )
   {
      return error.Message();
   }
}

TEST( FitsDataSum, DataThatDoesNotMatchItsDatasumIsRefusedAndAnEditedHeaderIsRead )
{
   const std::string path = ( std::filesystem::temp_directory_path()
                              / ( "corvane-fits-datasum-" + std::to_string( getpid() ) + ".fits" ) )
                               .string();
   const std::string damaged =
      "Cannot read FITS file '" + path + "': damaged or unreadable data (its data does not match its DATASUM).";
   const std::string sound = std::to_string( 1000 + 7 + 7 * 3 );
   for ( bool compressed : { false, true } )
   {
      SCOPED_TRACE( compressed ? "Rice-compressed" : "not compressed" );
      const long data = WriteImage( path, compressed );
      EXPECT_EQ( ReadOutcome( path ), sound );
      EditHeader( path );
      EXPECT_EQ( ReadOutcome( path ), sound );
      FlipBit( path, data + 40 );
      EXPECT_EQ( ReadOutcome( path ), damaged );
   }
   std::filesystem::remove( path );
}

} // namespace
