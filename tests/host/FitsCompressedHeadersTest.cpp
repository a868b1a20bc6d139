// The walk over a FITS file's header cards finds a tile-compressed HDU with
// damaged keywords behind HDUs of every kind, reads its cards as leniently as
// the FITS library does, and ends without harm on a card structure that
// makes no sense; the file is refused with a message either way.

#include "imagefiles/FitsImageFile.h"
#include "imagefiles/reading/WorkerHeaderChecks.h"
#include "imagefiles/reading/WorkerHeaderWalk.h"

#include "platform/Error.h"

#include "host/FitsTestCards.h"

#include <fitsio.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

using fits_test::Card;
using fits_test::Padded;
using fits_test::Raw;

// bytes with the first copy of card in them replaced by another card.
std::string FirstReplaced( std::string bytes, const std::string& card, const std::string& by )
{
   // Precondition: card occurs in bytes, since find returns npos otherwise. Only the first copy
   // changes, which lets a case write ZIMAGE twice and turn just the earlier one to F.
   bytes.replace( bytes.find( card ), card.size(), by );
   return bytes;
}

// Cards are joined as given, then an END card is added and the header is padded with blanks, the
// FITS fill for a header. An element may hold several cards or none.
std::string Header( const std::vector<std::string>& cards )
{
   std::string text;
   for ( const std::string& card : cards )
      text += card;
   return Padded( text + Raw( "END" ), ' ' );
}

// A data unit of the given number of zero bytes, padded with zero bytes as FITS fills data.
std::string Data( std::size_t bytes )
{
   return Padded( std::string( bytes, '\0' ), '\0' );
}

// A primary HDU with no axes and so no data unit: the next HDU starts right after its header.
const std::string emptyPrimary =
   Header( { Card( "SIMPLE", "T" ), Card( "BITPIX", "8" ), Card( "NAXIS", "0" ), Card( "EXTEND", "T" ) } );

// A Rice-compressed 20 x 10 image in tiles of rows: its header, with the
// given cards for its tile width (none: the default, whole rows), and a
// table of 10 empty tiles.
std::string CompressedHdu( const std::string& tileWidthCards )
{
   // Each table row is one 1PB descriptor of 8 bytes. ZTILE2 = 1 over ZNAXIS2 = 10 gives 10 tiles
   // of one row each, so 10 rows. 1PB(0) with PCOUNT 0 leaves no heap, so every tile is empty.
   const std::vector<std::string> cards = {
      Card( "XTENSION", "'BINTABLE'" ), Card( "BITPIX", "8" ),          Card( "NAXIS", "2" ),
      Card( "NAXIS1", "8" ),            Card( "NAXIS2", "10" ),         Card( "PCOUNT", "0" ),
      Card( "GCOUNT", "1" ),            Card( "TFIELDS", "1" ),         Card( "TTYPE1", "'COMPRESSED_DATA'" ),
      Card( "TFORM1", "'1PB(0)'" ),     Card( "ZIMAGE", "T" ),          Card( "ZBITPIX", "8" ),
      Card( "ZNAXIS", "2" ),            Card( "ZNAXIS1", "20" ),        Card( "ZNAXIS2", "10" ),
      Card( "ZTILE2", "1" ),            Card( "ZCMPTYPE", "'RICE_1'" ), Card( "ZNAME1", "'BLOCKSIZE'" ),
      Card( "ZVAL1", "32" ),            tileWidthCards };
   // 80 bytes: 10 rows of 8.
   return Header( cards ) + Data( 80 );
}

class FitsCompressedHeadersTest : public ::testing::Test
{
protected:
   void TearDown() override { std::filesystem::remove( path ); }

   // True when FitsHeaderFault, given the descriptor and the file's length, finds nothing. A file
   // the walk cannot follow also counts as sound, which the second test relies on.
   bool Sound( const std::string& bytes ) const
   {
      std::ofstream( path, std::ios::binary ) << bytes;
      const int descriptor = open( path.c_str(), O_RDONLY );
      EXPECT_GE( descriptor, 0 );
      const bool sound = corvane_host::FitsHeaderFault( descriptor, int64_t( bytes.size() ) ).empty();
      close( descriptor );
      return sound;
   }

   std::string Refusal() const { return fits_test::Refusal( path ); }

   const std::string path = fits_test::TestFilePath( "corvane-fits-headers-" );
};

TEST_F( FitsCompressedHeadersTest, ADamagedCompressedHduIsFoundWhereverItIsAndHoweverItsCardsAreWritten )
{
   // A tile width of 0 is the damage sought; every refused case below hides this HDU or a variant
   // of it.
   const std::string damaged = CompressedHdu( Card( "ZTILE1", "0" ) );
   // Data sizes in the later cases: 2 × 7 × 5 = 70; 8 × 30 × 10 × 2 = 4800; 8 × 400 + 3000 = 6200;
   // random groups skip NAXIS1 = 0, giving 4 × 100 × (4 + 2 × 3) = 4000; 2 × 1500 = 3000 for the
   // primary of no axes. Finally 8 × 2^96 wraps to 0 in 64 bits, so the damaged HDU follows that
   // header at once.
   const struct
   {
      const char* name;
      std::string file;
      // Whether the check should find no fault. Cards written twice alike are sound, but twice
      // apart are not, since either could be the one the library reads. Lower case, an early
      // equals sign, no blank after it and a HIERARCH name are all still read as ZTILE1 = 0.
      bool sound;
   } cases[] = {
      { "sound, tiles of whole rows", emptyPrimary + CompressedHdu( Card( "ZTILE1", "20" ) ), true },
      { "sound, the tile width left out", emptyPrimary + CompressedHdu( "" ), true },
      { "sound, the tile width written twice alike",
        emptyPrimary + CompressedHdu( Card( "ZTILE1", "20" ) + Card( "ZTILE1", "20" ) ), true },
      { "damaged", emptyPrimary + damaged, false },
      { "the tile width written twice apart (the library may read either)",
        emptyPrimary + CompressedHdu( Card( "ZTILE1", "20" ) + Card( "ZTILE1", "0" ) ), false },
      { "said not compressed, then compressed (the library may read either)",
        emptyPrimary
           + FirstReplaced( CompressedHdu( Card( "ZIMAGE", "T" ) + Card( "ZTILE1", "0" ) ), Card( "ZIMAGE", "T" ),
                            Card( "ZIMAGE", "F" ) ),
        false },
      { "in lower case", emptyPrimary + CompressedHdu( Raw( "ztile1  =                    0" ) ), false },
      { "the equals sign early", emptyPrimary + CompressedHdu( Raw( "ZTILE1= 0" ) ), false },
      { "no blank after the equals sign", emptyPrimary + CompressedHdu( Raw( "ZTILE1  =0" ) ), false },
      { "a long-name card", emptyPrimary + CompressedHdu( Raw( "HIERARCH ZTILE1 = 0" ) ), false },
      { "cut short before its END card", emptyPrimary + damaged.substr( 0, 1600 ), false },
      { "after HDUs of every kind, walked by the sizes of their data",
        Header( { Card( "SIMPLE", "T" ), Card( "BITPIX", "16" ), Card( "NAXIS", "2" ), Card( "NAXIS1", "7" ),
                  Card( "NAXIS2", "5" ) } )
           + Data( 70 )
           + Header( { Card( "XTENSION", "'IMAGE'" ), Card( "BITPIX", "-64" ), Card( "NAXIS", "3" ),
                       Card( "NAXIS1", "30" ), Card( "NAXIS2", "10" ), Card( "NAXIS3", "2" ), Card( "PCOUNT", "0" ),
                       Card( "GCOUNT", "1" ) } )
           + Data( 4800 )
           + Header( { Card( "XTENSION", "'BINTABLE'" ), Card( "BITPIX", "8" ), Card( "NAXIS", "2" ),
                       Card( "NAXIS1", "8" ), Card( "NAXIS2", "400" ), Card( "PCOUNT", "3000" ), Card( "GCOUNT", "1" ),
                       Card( "TFIELDS", "1" ), Card( "TFORM1", "'1PB(10)'" ) } )
           + Data( 6200 ) + damaged,
        false },
      { "after a random-groups primary",
        Header( { Card( "SIMPLE", "T" ), Card( "BITPIX", "32" ), Card( "NAXIS", "3" ), Card( "NAXIS1", "0" ),
                  Card( "NAXIS2", "2" ), Card( "NAXIS3", "3" ), Card( "GROUPS", "T" ), Card( "PCOUNT", "4" ),
                  Card( "GCOUNT", "100" ) } )
           + Data( 4000 ) + damaged,
        false },
      { "behind a primary of no axes with PCOUNT and GCOUNT",
        Header( { Card( "SIMPLE", "T" ), Card( "BITPIX", "8" ), Card( "NAXIS", "0" ), Card( "PCOUNT", "1500" ),
                  Card( "GCOUNT", "2" ) } )
           + Data( 3000 ) + damaged,
        false },
      { "behind PCOUNT given twice (the library reads the last)",
        Header( { Card( "SIMPLE", "T" ), Card( "BITPIX", "8" ), Card( "NAXIS", "0" ), Card( "PCOUNT", "0" ),
                  Card( "PCOUNT", "3000" ) } )
           + Data( 3000 ) + damaged,
        false },
      { "behind a PCOUNT in lower case (the library ignores it)",
        Header( { Card( "SIMPLE", "T" ), Card( "BITPIX", "8" ), Card( "NAXIS", "0" ), Card( "pcount", "3000" ) } )
           + damaged,
        false },
      { "behind an END card with more after it (the library ends the header there)",
        Header( { Card( "SIMPLE", "T" ), Card( "BITPIX", "8" ), Card( "NAXIS", "1" ), Card( "NAXIS1", "100" ),
                  Raw( "END X" ), Card( "PCOUNT", "3000" ) } )
           + Data( 100 ) + damaged,
        false },
      { "behind GROUPS = T with NAXIS1 not 0 (the library reads an ordinary array)",
        Header( { Card( "SIMPLE", "T" ), Card( "BITPIX", "8" ), Card( "NAXIS", "2" ), Card( "NAXIS1", "3000" ),
                  Card( "NAXIS2", "1" ), Card( "GROUPS", "T" ), Card( "PCOUNT", "0" ), Card( "GCOUNT", "1" ) } )
           + Data( 3000 ) + damaged,
        false },
      { "behind sizes beyond 64 bits (the library wraps them to 0 and reads it)",
        Header( { Card( "SIMPLE", "T" ), Card( "BITPIX", "64" ), Card( "NAXIS", "3" ), Card( "NAXIS1", "4294967296" ),
                  Card( "NAXIS2", "4294967296" ), Card( "NAXIS3", "4294967296" ) } )
           + damaged,
        false },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE( c.name );
      EXPECT_EQ( Sound( c.file ), c.sound );
      if ( !c.sound )
      {
         // Every refused case gets the same message, whichever HDU or card form hid the damage.
         EXPECT_EQ( Refusal(), "Cannot read FITS file '" + path + "': damaged compressed image data." );
      }
   }
}

// Card structures that end the walk, each step of which moves forward: the
// library cannot go past them either, so it never reads the damaged header
// behind them, and the file is refused for what it is.
TEST_F( FitsCompressedHeadersTest, AStructureThatMakesNoSenseEndsTheWalk )
{
   // Each case stops the walk before the damaged HDU, so the check finds no fault, yet the file
   // must still be refused for some reason.
   const std::string damaged = CompressedHdu( Card( "ZTILE1", "0" ) );
   // 200 cards of 80 bytes with no END: 16,000 bytes that the walk must leave when the file ends.
   std::string endless;
   for ( int i = 0; i < 200; ++i )
      endless += Card( "SIMPLE", "T" );
   const struct
   {
      const char* name;
      std::string file;
   } cases[] = {
      { "an empty file", "" },
      { "no END card before the end of the file", endless },
      { "data claimed beyond the end of the file",
        Header( { Card( "SIMPLE", "T" ), Card( "BITPIX", "8" ), Card( "NAXIS", "1" ), Card( "NAXIS1", "1000000" ) } )
           + Data( 10 ) + damaged },
      { "no header where the next one begins", emptyPrimary + Data( 10 ) + damaged },
      { "a size that is no integer",
        Header( { Card( "SIMPLE", "T" ), Card( "BITPIX", "8" ), Card( "NAXIS", "1" ), Card( "NAXIS1", "2.0" ) } )
           + damaged },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE( c.name );
      EXPECT_TRUE( Sound( c.file ) );
      const std::string refusal = Refusal();
      // The reason differs per case, so only the quoted path is required in the message.
      EXPECT_NE( refusal.find( "'" + path + "'" ), std::string::npos ) << refusal;
   }
}

// Files the check once refused, read exactly: a tile larger than its image
// as the library writes one (the same tile on a 4097 x 4097 image; fpack's
// -t 5000,5000), and an image extension that carries a ZIMAGE card, which
// the library reads as the image it is.
TEST_F( FitsCompressedHeadersTest, ValidFilesAreReadExactly )
{
   {
      fitsfile* file = nullptr;
      int status = 0;
      // The tile, 4100 × 4097, is larger than the 300 × 200 image in both axes.
      long axes[2] = { 300, 200 }, tile[2] = { 4100, 4097 }, first[2] = { 1, 1 };
      std::vector<unsigned short> samples( std::size_t( axes[0] * axes[1] ) );
      for ( std::size_t i = 0; i < samples.size(); ++i )
         samples[i] = static_cast<unsigned short>( i % 300 + i / 300 % 3 );
      // The '!' prefix makes CFITSIO overwrite an existing file. Each call passes status on, and
      // CFITSIO skips a call once status is nonzero, so the one check after closing covers them
      // all.
      fits_create_file( &file, ( "!" + path ).c_str(), &status );
      fits_set_compression_type( file, RICE_1, &status );
      fits_set_tile_dim( file, 2, tile, &status );
      fits_create_img( file, USHORT_IMG, 2, axes, &status );
      fits_write_pix( file, TUSHORT, first, long( samples.size() ), samples.data(), &status );
      fits_close_file( file, &status );
      ASSERT_EQ( status, 0 );
      const pcl::ImageVariant image = corvane_host::ReadFitsImage( path );
      const auto& pixels = static_cast<const pcl::UInt16Image&>( *image );
      // The image has one channel, so PixelData(0) holds all 60,000 samples in the order they were
      // written.
      EXPECT_TRUE( std::equal( samples.begin(), samples.end(), pixels.PixelData( 0 ) ) );
   }
   {
      // Bytes 0 to 199, one per pixel of a 20 × 10 image with BITPIX 8, so a misread shows as a
      // shifted or changed value.
      std::string data( 200, '\0' );
      for ( std::size_t i = 0; i < data.size(); ++i )
         data[i] = char( i );
      // An IMAGE extension, not a BINTABLE, so its ZIMAGE, ZTILE1 = 0 and ZCMPTYPE cards must not
      // make it a compressed image; its data is raw.
      std::ofstream( path, std::ios::binary | std::ios::trunc )
         << emptyPrimary
               + Header( { Card( "XTENSION", "'IMAGE'" ), Card( "BITPIX", "8" ), Card( "NAXIS", "2" ),
                           Card( "NAXIS1", "20" ), Card( "NAXIS2", "10" ), Card( "PCOUNT", "0" ), Card( "GCOUNT", "1" ),
                           Card( "ZIMAGE", "T" ), Card( "ZTILE1", "0" ), Card( "ZCMPTYPE", "'RICE_1'" ) } )
               + Padded( data, '\0' );
      const pcl::ImageVariant image = corvane_host::ReadFitsImage( path );
      const auto& pixels = static_cast<const pcl::UInt8Image&>( *image );
      ASSERT_EQ( pixels.Width(), 20 );
      // char may be signed, so both sides compare as uint8_t; otherwise bytes from 128 up would
      // differ.
      EXPECT_TRUE( std::equal( data.begin(), data.end(), pixels.PixelData( 0 ),
                               []( char a, uint8_t b ) { return uint8_t( a ) == b; } ) );
   }
}

// Headers the library cannot hold are refused with what is wrong with them.
TEST_F( FitsCompressedHeadersTest, HeadersTheLibraryCannotHoldAreRefused )
{
   // 120 axes of length 1 hold one byte; the expected message says at most 99 axes can be read.
   std::vector<std::string> manyAxes = { Card( "SIMPLE", "T" ), Card( "BITPIX", "8" ), Card( "NAXIS", "120" ) };
   for ( int axis = 1; axis <= 120; ++axis )
      manyAxes.push_back( Card( "NAXIS" + std::to_string( axis ), "1" ) );
   // 26 x's and two blanks inside the quotes, 30 characters counting them, over the 28 the
   // expected refusal names.
   const std::string longText = "'" + std::string( 26, 'x' ) + "  '";  // 30 characters with its quotes
   const struct
   {
      const char* name;
      std::string file;
      std::string refusal;
   } cases[] = {
      { "120 axes", Header( manyAxes ) + Data( 1 ), "damaged or unreadable data (an HDU of 120 axes; at most 99 can be read)." },
      { "ZVAL2 a long text", emptyPrimary + CompressedHdu( Card( "ZVAL2", longText ) ),
        "damaged or unreadable data (a value of ZVAL2 longer than 28 characters)." },
      { "ZDITHER0 a long number", emptyPrimary + CompressedHdu( Card( "ZDITHER0", std::string( 29, '1' ) ) ),
        "damaged or unreadable data (a value of ZDITHER0 longer than 28 characters)." },
      { "BLANK a long text",
        Header( { Card( "SIMPLE", "T" ), Card( "BITPIX", "8" ), Card( "NAXIS", "2" ), Card( "NAXIS1", "2" ),
                  Card( "NAXIS2", "2" ), Card( "BLANK", longText ) } )
           + Data( 4 ),
        "damaged or unreadable data (a value of BLANK longer than 28 characters)." },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE( c.name );
      // Each case overwrites the one file; the refusal must name the keyword or axis count at
      // fault.
      std::ofstream( path, std::ios::binary | std::ios::trunc ) << c.file;
      EXPECT_EQ( Refusal(), "Cannot read FITS file '" + path + "': " + c.refusal );
   }
}

// A header of many cards is summed up as it is read, not kept: 60,000
// compression keywords of names the library never reads and 60,000 GCOUNT
// cards leave a few keywords, and a conflict among the cards the library
// reads is still found after them. (Every card kept made a file of a few GB
// exhaust the memory, and the conflicts, sought card by card, took the time
// of the cards' count squared.)
TEST_F( FitsCompressedHeadersTest, ManyCardsAreSummedUpNotKept )
{
   // Each pass adds two cards: a HIERARCH ZTILE name of seven digits, unique from 0000000 to
   // 0059999, and another GCOUNT. That makes 120,000 cards plus the HDU's own.
   std::string many;
   for ( int i = 0; i < 60000; ++i )
   {
      char number[16];
      std::snprintf( number, sizeof( number ), "%07d", i );
      many += Raw( std::string( "HIERARCH ZTILE" ) + number + " = 1" ) + Card( "GCOUNT", "1" );
   }
   const std::string sound = emptyPrimary + CompressedHdu( many );
   // Two ZTILE1 values that differ, placed after all 120,000 cards, so the conflict is found only
   // if the summary still tracks ZTILE1 at the end.
   const std::string conflicting = emptyPrimary + CompressedHdu( many + Card( "ZTILE1", "20" ) + Card( "ZTILE1", "10" ) );
   for ( const std::string* bytes : { &sound, &conflicting } )
   {
      std::ofstream( path, std::ios::binary | std::ios::trunc ) << *bytes;
      const int descriptor = open( path.c_str(), O_RDONLY );
      ASSERT_GE( descriptor, 0 );
      // The compressed HDU's header starts right after emptyPrimary, which has no data; the file's
      // size bounds the read.
      const std::optional<corvane_host::FitsHeader> header =
         corvane_host::ReadFitsHeader( descriptor, int64_t( emptyPrimary.size() ), int64_t( bytes->size() ) );
      const std::string fault = corvane_host::FitsHeaderFault( descriptor, int64_t( bytes->size() ) );
      close( descriptor );
      ASSERT_TRUE( header );
      // The header counted every card but kept under 30 keywords and at most 1005 cards, so what
      // is held does not grow with the card count.
      EXPECT_GT( header->cardCount, 120000 );
      EXPECT_LT( header->keywords.size(), 30u );
      EXPECT_LE( header->cards.size(), 1005u );
      // The pointer tells the two files apart: no fault for the sound one, the damaged-data
      // message for the conflicting one.
      EXPECT_EQ( fault, bytes == &sound ? "" : "damaged compressed image data." );
   }
}

} // namespace
