// The walk over a FITS file's HDUs finds the HDUs the FITS library finds, at
// the same offsets: for generated files of several HDUs whose headers carry
// the card variants the library reads in its own way (keywords given twice,
// in lower case, END cards with more after them, NAXIS 0 with PCOUNT and
// GCOUNT, random groups with NAXIS1 0 or not, values written in several
// forms, cards out of place), and the same files mutated card by card. The
// headers of tables are left as they are: the library counts no table whose
// columns it cannot read (a mutated NAXIS1 or TFORMn), where the walk goes
// on, which checks more, never less.

#include "imagefiles/reading/WorkerHeaderWalk.h"

#include <fitsio.h>
#include "host/FitsTestCards.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace
{

using fits_test::Card;
using fits_test::Padded;
using fits_test::Raw;

// Headers and data of random shapes, each HDU's data as long as a plain
// reading of its header says, and the card variants mixed in.
class FileMaker
{
public:
   explicit FileMaker( uint32_t randomStart ) : m_random( randomStart ) {}

   std::string File()
   {
      std::string file;
      const int hdus = Pick( 1, 4 );
      for ( int hdu = 0; hdu < hdus; ++hdu )
         file += Hdu( hdu == 0 );
      return file;
   }

   // A copy of the file with one card of one header changed into a variant
   // (not the first, nor a table's): in lower case, an END card with more
   // after it, another value in another form, a PCOUNT, GCOUNT or GROUPS card
   // more.
   std::string Mutated( std::string file )
   {
      std::vector<std::size_t> cards;
      bool table = false;
      for ( std::size_t at = 0; at + 80 <= file.size(); at += 80 )
      {
         table = file.compare( at, 20, Card( "XTENSION", "'BINTABLE'" ), 0, 20 ) == 0 || ( table && file[at] != '\0' && file.compare( at, 8, "XTENSION" ) != 0 );
         if ( !table && file[at] >= 'A' && file[at] <= 'Z' && file.compare( at, 8, "XTENSION" ) != 0
              && file.compare( at, 8, "SIMPLE  " ) != 0 )
            cards.push_back( at );
      }
      if ( cards.empty() )
         return file;
      const std::size_t at = cards[std::size_t( Pick( 0, int( cards.size() ) - 1 ) )];
      const std::string card = file.substr( at, 80 );
      const std::string keyword = card.substr( 0, card.find_first_of( " =" ) );
      std::string variant;
      switch ( Pick( 0, 9 ) )
      {
      case 8: variant = Card( Pick( 0, 1 ) ? "PCOUNT" : "GCOUNT", Integer( Pick( 0, 3000 ) ) ); break;
      case 9: variant = LowerCaseKeyword( Card( "GROUPS", Pick( 0, 1 ) ? "T" : "F" ) ); break;
      case 0: variant = LowerCaseKeyword( card ); break;
      case 1: variant = Raw( "END X" ); break;
      case 2: variant = Raw( "END=" ); break;
      case 3: variant = Card( keyword, std::to_string( Pick( 0, 9000 ) ) ); break;
      case 4: variant = Card( keyword, std::to_string( Pick( 0, 9 ) ) + ".0" ); break;
      case 5: variant = Raw( keyword + "= " + std::to_string( Pick( 0, 5000 ) ) ); break;
      case 6: variant = Card( "GROUPS", Pick( 0, 1 ) ? "T" : "F" ); break;
      default: variant = Card( keyword, "" ); break;
      }
      file.replace( at, 80, variant );
      return file;
   }

private:
   int Pick( int low, int high ) { return std::uniform_int_distribution<int>( low, high )( m_random ); }

   static std::string LowerCaseKeyword( std::string card )
   {
      for ( std::size_t i = 0; i < 8; ++i )
         card[i] = char( std::tolower( static_cast<unsigned char>( card[i] ) ) );
      return card;
   }

   // An integer as a card may write it: plainly, with a plus sign, with a
   // leading zero or with a comment after it.
   std::string Integer( int value )
   {
      const std::string digits = std::to_string( value );
      switch ( value < 0 ? 5 : Pick( 0, 5 ) )
      {
      case 0: return std::string( "+" ).append( digits );
      case 1: return std::string( "0" ).append( digits );
      case 2: return digits + " / a comment";
      default: return digits;
      }
   }

   std::string Hdu( bool primary )
   {
      const int kind = primary ? Pick( 0, 2 ) : Pick( 0, 3 );
      std::vector<std::string> cards = { primary ? Card( "SIMPLE", "T" ) : Card( "XTENSION", kind == 3 ? "'BINTABLE'" : "'IMAGE'" ) };
      int64_t bytes = 0;
      if ( kind == 3 )
      {
         const int width = Pick( 1, 16 ), rows = Pick( 0, 400 ), heap = Pick( 0, 1 ) ? Pick( 0, 5000 ) : 0;
         for ( const std::string& card :
               { Card( "BITPIX", "8" ), Card( "NAXIS", "2" ), Card( "NAXIS1", Integer( width ) ),
                 Card( "NAXIS2", Integer( rows ) ), Card( "PCOUNT", Integer( heap ) ), Card( "GCOUNT", "1" ),
                 Card( "TFIELDS", "1" ), Card( "TFORM1", std::string( "'" ).append( std::to_string( width ) ).append( "A'" ) ) } )
            cards.push_back( card );
         bytes = int64_t( width ) * rows + heap;
      }
      else
      {
         const int bitpix[] = { 8, 16, 32, 64, -32, -64 };
         const int sampleBytes = Pick( 0, 5 );
         cards.push_back( Card( "BITPIX", Integer( bitpix[sampleBytes] ) ) );
         const bool groups = kind == 2;
         const int axes = Pick( groups ? 1 : 0, 3 );
         cards.push_back( Card( "NAXIS", Integer( axes ) ) );
         int64_t samples = axes == 0 ? 0 : 1;
         for ( int axis = 1; axis <= axes; ++axis )
         {
            const int length = groups && axis == 1 ? 0 : Pick( 1, 40 );
            cards.push_back( Card( "NAXIS" + std::to_string( axis ), Integer( length ) ) );
            samples *= groups && axis == 1 ? 1 : length;
         }
         const int pcount = axes == 0 || groups || Pick( 0, 3 ) == 0 ? Pick( 0, 3000 ) : 0;
         const int gcount = Pick( 0, 4 ) == 0 ? Pick( 0, 3 ) : 1;
         if ( groups || Pick( 0, 1 ) )
         {
            const std::string card = Card( "GROUPS", groups || Pick( 0, 1 ) ? "T" : "F" );
            cards.push_back( Pick( 0, 2 ) == 0 ? LowerCaseKeyword( card ) : card );  // the library reads either
         }
         if ( !primary || pcount != 0 || Pick( 0, 1 ) )
            cards.push_back( Card( "PCOUNT", Integer( pcount ) ) );
         if ( !primary || gcount != 1 || Pick( 0, 1 ) )
            cards.push_back( Card( "GCOUNT", Integer( gcount ) ) );
         bytes = ( samples + pcount ) * gcount * ( std::abs( bitpix[sampleBytes] ) / 8 );
      }
      if ( Pick( 0, 2 ) == 0 )
         cards.push_back( Card( "COMMENT", "'a card of no structure'" ) );
      std::string header;
      for ( const std::string& card : cards )
         header += card;
      return Padded( header + Raw( "END" ), ' ' ) + Padded( std::string( std::size_t( bytes ), '\0' ), '\0' );
   }

   std::mt19937 m_random;
};

// The HDU offsets the library finds in a file: none when it cannot open it.
std::vector<int64_t> LibraryHduStarts( const std::string& path )
{
   std::vector<int64_t> starts;
   fitsfile* file = nullptr;
   int status = 0, count = 0;
   if ( fits_open_file( &file, path.c_str(), READONLY, &status ) != 0 )
      return starts;
   fits_get_num_hdus( file, &count, &status );
   for ( int number = 1; number <= count && status == 0; ++number )
   {
      int type = 0;
      LONGLONG headerStart = 0, dataStart = 0, dataEnd = 0;
      fits_movabs_hdu( file, number, &type, &status );
      fits_get_hduaddrll( file, &headerStart, &dataStart, &dataEnd, &status );
      if ( status == 0 )
         starts.push_back( headerStart );
   }
   status = 0;
   fits_close_file( file, &status );
   return starts;
}

TEST( FitsHeaderWalk, FindsTheHdusTheLibraryFinds )
{
   const std::string path = ( std::filesystem::temp_directory_path()
                              / ( "corvane-fits-walk-" + std::to_string( getpid() ) + ".fits" ) )
                               .string();
   FileMaker maker( 20261215 );
   int differing = 0;
   for ( int sample = 0; sample < 200 && differing < 5; ++sample )
   {
      std::string file = maker.File();
      for ( int mutation = 0; mutation < 3 && differing < 5; ++mutation )
      {
         std::ofstream( path, std::ios::binary | std::ios::trunc ) << file;
         const int descriptor = open( path.c_str(), O_RDONLY );
         ASSERT_GE( descriptor, 0 );
         const std::vector<int64_t> walked = corvane_host::FitsHduStarts( descriptor, int64_t( file.size() ) );
         close( descriptor );
         const std::vector<int64_t> expected = LibraryHduStarts( path );
         if ( walked != expected )
         {
            ++differing;
            ADD_FAILURE() << "file " << sample << ", mutation " << mutation << ": walked " << testing::PrintToString( walked )
                          << ", the library found " << testing::PrintToString( expected );
            std::filesystem::copy_file( path, path + "." + std::to_string( differing ),
                                        std::filesystem::copy_options::overwrite_existing );
         }
         file = maker.Mutated( file );
      }
   }
   std::filesystem::remove( path );
}

} // namespace
