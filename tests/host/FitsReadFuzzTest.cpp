// FITS files written by the FITS library in every compression it writes,
// then damaged at random (bits flipped, the file cut short, header cards
// given other values), read through the host's real road: the decoding in a
// worker of the reader process. Every read ends, with an image or with a
// read error naming the file, however the library fares on the damage; the
// sound files read exactly. The reads go one at a time, as the host makes
// them, so that each damaged file reaches the worker: a refusal to read
// while another file is read fails the test.

#include "HostTestImages.h"
#include "imagefiles/FitsImageFile.h"

#include "platform/Error.h"

#include <fitsio.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace
{

struct SoundFile
{
   const char* name;
   int compression;  // 0: none
   int imageType;
   int channels;
   long tileRows;
};

// Each compression the library writes, on the sample types it codes without
// loss; PLIO codes 8-bit samples only.
const SoundFile soundFiles[] = {
   { "plain-16", 0, USHORT_IMG, 3, 0 },   { "rice-16", RICE_1, USHORT_IMG, 1, 1 },
   { "rice-8-rgb", RICE_1, BYTE_IMG, 3, 4 }, { "gzip1-16", GZIP_1, USHORT_IMG, 1, 4 },
   { "gzip2-float", GZIP_2, FLOAT_IMG, 3, 1 }, { "gzip1-float", GZIP_1, FLOAT_IMG, 1, 16 },
   { "hcompress-16", HCOMPRESS_1, USHORT_IMG, 1, 8 }, { "plio-8", PLIO_1, BYTE_IMG, 1, 2 },
};

constexpr int width = 24;
constexpr int height = 16;
constexpr int mutantsPerFile = 12;

template <class P>
pcl::ImageVariant SoundImage( int channels )
{
   return RampImage<P>( width, height, channels, channels == 3 ? pcl::ColorSpace::RGB : pcl::ColorSpace::Gray );
}

pcl::ImageVariant ImageOf( const SoundFile& file )
{
   if ( file.imageType == BYTE_IMG )
      return SoundImage<pcl::UInt8PixelTraits>( file.channels );
   if ( file.imageType == USHORT_IMG )
      return SoundImage<pcl::UInt16PixelTraits>( file.channels );
   return SoundImage<pcl::FloatPixelTraits>( file.channels );
}

// Writes the image as the library does, compressed in tiles of whole rows.
void Write( const std::string& path, const SoundFile& file, const pcl::ImageVariant& image )
{
   fitsfile* fits = nullptr;
   int status = 0;
   fits_create_file( &fits, ( "!" + path ).c_str(), &status );
   if ( file.compression != 0 )
   {
      long tile[3] = { width, file.tileRows, 1 };
      fits_set_compression_type( fits, file.compression, &status );
      fits_set_quantize_level( fits, 0, &status );
      fits_set_tile_dim( fits, 3, tile, &status );
   }
   long axes[3] = { width, height, file.channels };
   fits_create_img( fits, file.imageType, file.channels > 1 ? 3 : 2, axes, &status );
   const int dataType = file.imageType == BYTE_IMG ? TBYTE : file.imageType == USHORT_IMG ? TUSHORT : TFLOAT;
   const std::vector<uint8_t> bytes = SampleBytes( *image );
   long first[3] = { 1, 1, 1 };
   fits_write_pix( fits, dataType, first, long( width ) * height * file.channels, const_cast<uint8_t*>( bytes.data() ),
                   &status );
   fits_close_file( fits, &status );
   char text[FLEN_ERRMSG] = {};
   fits_get_errstatus( status, text );
   ASSERT_EQ( status, 0 ) << file.name << ": " << text;
}

std::vector<char> Contents( const std::string& path )
{
   std::ifstream in( path, std::ios::binary );
   return { std::istreambuf_iterator<char>( in ), std::istreambuf_iterator<char>() };
}

// A PLIO-coded line begins with a header of this many 16-bit words; its
// instructions follow.
constexpr std::size_t plioHeaderWords = 7;

// Where the code of a compressed image's last tile starts in a file written
// as above, and its count of 16-bit words, as the library finds them (the
// heap right after the table, where the library writes it).
std::pair<std::size_t, std::size_t> LastTileCode( const std::string& path )
{
   fitsfile* fits = nullptr;
   int status = 0, type = 0;
   LONGLONG header = 0, data = 0, end = 0, rowBytes = 0, rows = 0, words = 0, offset = 0;
   fits_open_file( &fits, path.c_str(), READONLY, &status );
   fits_movabs_hdu( fits, 2, &type, &status );
   fits_get_hduaddrll( fits, &header, &data, &end, &status );
   fits_read_key( fits, TLONGLONG, "NAXIS1", &rowBytes, nullptr, &status );
   fits_read_key( fits, TLONGLONG, "NAXIS2", &rows, nullptr, &status );
   fits_read_descriptll( fits, 1, rows, &words, &offset, &status );
   fits_close_file( fits, &status );
   EXPECT_EQ( status, 0 );
   return { std::size_t( data + rowBytes * rows + offset ), std::size_t( words ) };
}

// Values a damaged card may take: zero, negative, huge, fractional, text of
// the wrong kind, an unknown compression, a long word.
const char* const cardValues[] = { "0", "-1", "2147483647", "0.5", "T", "'RICE_9'", "1E300",
                                   "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGH", "999", "'        '" };

// The file damaged in the n-th way: bits flipped, cut short, or a card of a
// header given another value (a card of a value whose keyword begins with Z
// or N: the compression's keywords and the axes).
std::vector<char> Mutant( std::vector<char> bytes, int n, std::mt19937& random )
{
   auto anywhere = [&] { return std::uniform_int_distribution<std::size_t>( 0, bytes.size() - 1 )( random ); };
   switch ( n % 3 )
   {
   case 0:
      for ( int flips = 1 + n % 4; flips > 0; --flips )
         bytes[anywhere()] ^= char( 1 << ( random() % 8 ) );
      break;
   case 1:
      bytes.resize( anywhere() );
      break;
   default:
   {
      // The keywords that give sizes and coding, where the damage bites.
      std::vector<std::size_t> cards;
      for ( std::size_t at = 0; at + 80 <= bytes.size(); at += 80 )
         if ( bytes[at + 8] == '=' && std::string_view( &bytes[at], 8 ).find_first_of( "ZN" ) == 0 )
            cards.push_back( at );
      const std::size_t at = cards[random() % cards.size()];
      std::string value = cardValues[random() % std::size( cardValues )];
      value.resize( 70, ' ' );
      std::copy( value.begin(), value.end(), bytes.begin() + std::ptrdiff_t( at + 10 ) );
   }
   }
   return bytes;
}

// How one read ended: with an image or not, and what was wrong with how it
// ended (empty when it ended as it should).
struct Outcome
{
   bool image = false;
   std::string fault;
};

// A read error must name the file, come from the worker and say what it
// means: "unknown error status" is the FITS library's text for a status it
// cannot name.
Outcome ReadOutcome( const std::string& path )
{
   try
   {
      corvane_host::ReadFitsImage( path );
      return { true, {} };
   }
   catch ( const pcl::Error& error )
   {
      const std::string message = error.Message();
      if ( message.find( path ) == std::string::npos )
         return { false, path + ": an error that does not name the file: " + message + "\n" };
      if ( message.find( "another file is being read" ) != std::string::npos
           || message.find( "the reader process does not answer" ) != std::string::npos
           || message.find( "the limit of open files" ) != std::string::npos
           || message.find( "unknown error status" ) != std::string::npos )
         return { false, path + ": " + message + "\n" };
      return {};
   }
   catch ( const std::exception& error )
   {
      return { false, path + ": " + error.what() + "\n" };
   }
}

TEST( FitsReadFuzzTest, DamagedFilesOfEveryCompressionEndAsAnImageOrAReadError )
{
   const std::filesystem::path folder = std::filesystem::temp_directory_path()
                                        / ( "corvane-fits-fuzz-" + std::to_string( getpid() ) );
   std::filesystem::create_directories( folder );
   std::mt19937 random( 20261215 );
   std::vector<std::string> mutants;
   for ( const SoundFile& file : soundFiles )
   {
      const std::string path = ( folder / ( std::string( file.name ) + ".fits" ) ).string();
      const pcl::ImageVariant image = ImageOf( file );
      Write( path, file, image );
      const pcl::ImageVariant read = corvane_host::ReadFitsImage( path );
      EXPECT_EQ( SampleBytes( *read ), SampleBytes( *image ) ) << file.name;
      const std::vector<char> bytes = Contents( path );
      for ( int n = 0; n < mutantsPerFile; ++n )
      {
         const std::vector<char> damaged = Mutant( bytes, n, random );
         mutants.push_back( ( folder / ( std::string( file.name ) + "-" + std::to_string( n ) + ".fits" ) ).string() );
         std::ofstream( mutants.back(), std::ios::binary ).write( damaged.data(), std::streamsize( damaged.size() ) );
      }
   }
   std::string failures;
   std::size_t images = 0;
   for ( const std::string& mutant : mutants )
   {
      const Outcome outcome = ReadOutcome( mutant );
      failures += outcome.fault;
      images += outcome.image ? 1 : 0;
   }
   EXPECT_EQ( failures, "" );
   // Some damage spares the pixels, most does not: a reader that refused
   // every file, or damage that never bit, would show here.
   EXPECT_GT( images, 0u );
   EXPECT_LT( images, mutants.size() / 2 );
   std::filesystem::remove_all( folder );
}

// Damage on which the FITS library fails with a status its own table cannot
// name; the error says what the status means. (A compressed file cut short,
// which the library reported as a missing tile, now fails in the worker's
// tile walk first, with the library's read error.)
TEST( FitsReadFuzzTest, TheLibrarysStatusesItCannotNameReadAsTheirMeaning )
{
   const std::filesystem::path folder = std::filesystem::temp_directory_path()
                                        / ( "corvane-fits-statuses-" + std::to_string( getpid() ) );
   std::filesystem::create_directories( folder );
   struct Case
   {
      const char* damage;
      const SoundFile& file;
      std::function<void( std::vector<char>& bytes, const std::string& path )> damaged;
      const char* meaning;
   };
   const Case cases[] = {
      { "a PLIO code that steps below 0 in its last tile", soundFiles[7],
        []( std::vector<char>& bytes, const std::string& path ) {
           // Its last "decrement and store" instruction (opcode 7) made
           // to decrement by the most it can.
           const auto [start, words] = LastTileCode( path );
           for ( std::size_t word = words; word-- > plioHeaderWords; )
              if ( ( bytes[start + 2 * word] & 0xF0 ) == 0x70 )
              {
                 bytes[start + 2 * word] = char( 0x7F );
                 bytes[start + 2 * word + 1] = char( 0xFF );
                 return;
              }
           ADD_FAILURE() << "no decrement in the last tile's code";
        },
        "overflow during data type conversion" },
   };
   for ( const Case& c : cases )
   {
      SCOPED_TRACE( c.damage );
      const std::string path = ( folder / ( std::string( c.file.name ) + ".fits" ) ).string();
      Write( path, c.file, ImageOf( c.file ) );
      std::vector<char> bytes = Contents( path );
      c.damaged( bytes, path );
      std::ofstream( path, std::ios::binary | std::ios::trunc ).write( bytes.data(), std::streamsize( bytes.size() ) );
      try
      {
         corvane_host::ReadFitsImage( path );
         ADD_FAILURE() << "read";
      }
      catch ( const pcl::Error& error )
      {
         EXPECT_EQ( error.Message(), "Cannot read FITS file '" + path + "': " + c.meaning );
      }
   }
   std::filesystem::remove_all( folder );
}

} // namespace
