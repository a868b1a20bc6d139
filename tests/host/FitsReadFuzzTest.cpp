// FITS files written by the FITS library in every compression it writes,
// then damaged at random (bits flipped, the file cut short, header cards
// given other values), read through the host's real road: the decoding in a
// child process. Every read ends, with an image or with a read error naming
// the file, however the library fares on the damage; the sound files read
// exactly.

#include "HostTestImages.h"
#include "imagefiles/FitsImageFile.h"

#include "platform/Error.h"

#include <fitsio.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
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

// The outcome of one read: empty when it ended as it should.
std::string ReadOutcome( const std::string& path )
{
   try
   {
      corvane_host::ReadFitsImage( path );
      return {};
   }
   catch ( const pcl::Error& error )
   {
      const std::string message = error.Message();
      if ( message.find( path ) == std::string::npos )
         return path + ": an error that does not name the file: " + message;
      return {};
   }
   catch ( const std::exception& error )
   {
      return path + ": " + error.what();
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
   // Four reads at a time: each child runs on its own.
   std::vector<std::future<std::string>> outcomes;
   for ( std::size_t first = 0; first < mutants.size(); first += mutants.size() / 4 + 1 )
      outcomes.push_back( std::async( std::launch::async, [&, first] {
         std::string failures;
         for ( std::size_t i = first; i < std::min( mutants.size(), first + mutants.size() / 4 + 1 ); ++i )
            failures += ReadOutcome( mutants[i] );
         return failures;
      } ) );
   for ( auto& outcome : outcomes )
      EXPECT_EQ( outcome.get(), "" );
   std::filesystem::remove_all( folder );
}

} // namespace
