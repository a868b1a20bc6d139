// The walk over a Rice-coded tile agrees with the FITS library's own coder:
// every tile it codes passes, with exactly its bytes and not one fewer; tiles
// whose code would take the library's decoder past their end are refused.

#include "imagefiles/reading/WorkerRiceCode.h"

#include <fitsio.h>
extern "C"
{
#include <fitsio2.h>
}
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{

using corvane_host::RiceCodeFitsTile;

// Samples that make the coder use every kind of block: constant stretches
// (code 0), small differences (short runs), larger ones (longer runs and
// more bits), and noise over the whole range (plain differences).
std::vector<int> Samples( long count, int bits )
{
   std::vector<int> samples( std::size_t( count ), 0 );
   uint64_t state = 7;
   const int64_t top = int64_t( 1 ) << ( bits - 1 );  // samples lie in [-top, top)
   for ( long i = 0; i < count; ++i )
   {
      state = state * 6364136223846793005u + 1442695040888963407u;
      const auto noise = int64_t( state >> 32 );
      switch ( i / 40 % 4 )
      {
      case 0: samples[i] = 5; break;
      case 1: samples[i] = int( 5 + noise % 3 ); break;
      case 2: samples[i] = int( noise % ( top / 2 ) ); break;
      default: samples[i] = int( noise % top - ( noise & 1 ) * top ); break;
      }
   }
   return samples;
}

// The tile the library codes from the samples, at 1, 2 or 4 bytes a sample.
std::vector<uint8_t> LibraryCode( const std::vector<int>& samples, int bytesPerSample, int blockSize )
{
   std::vector<uint8_t> code( samples.size() * 4 + 64 );
   const int n = int( samples.size() ), room = int( code.size() );
   int length = -1;
   if ( bytesPerSample == 1 )
   {
      std::vector<signed char> bytes( samples.begin(), samples.end() );
      length = fits_rcomp_byte( bytes.data(), n, code.data(), room, blockSize );
   }
   else if ( bytesPerSample == 2 )
   {
      std::vector<short> shorts( samples.begin(), samples.end() );
      length = fits_rcomp_short( shorts.data(), n, code.data(), room, blockSize );
   }
   else
   {
      std::vector<int> ints( samples );
      length = fits_rcomp( ints.data(), n, code.data(), room, blockSize );
   }
   EXPECT_GT( length, 0 );
   code.resize( std::size_t( std::max( length, 0 ) ) );
   return code;
}

TEST( RiceCode, EveryTileTheLibraryCodesFitsExactlyItsBytes )
{
   for ( int bytesPerSample : { 1, 2, 4 } )
      for ( int blockSize : { 16, 32 } )
         for ( long count : { 1L, 31L, 32L, 33L, 1000L } )
         {
            SCOPED_TRACE( testing::Message() << bytesPerSample << " bytes, blocks of " << blockSize << ", " << count
                                             << " samples" );
            const std::vector<uint8_t> code =
               LibraryCode( Samples( count, 8 * bytesPerSample ), bytesPerSample, blockSize );
            EXPECT_TRUE( RiceCodeFitsTile( code, count, blockSize, bytesPerSample ) );
            const std::span<const uint8_t> short_by_one( code.data(), code.size() - 1 );
            EXPECT_FALSE( RiceCodeFitsTile( short_by_one, count, blockSize, bytesPerSample ) );
         }
}

TEST( RiceCode, DamagedTilesAreRefused )
{
   const std::vector<uint8_t> allOnes( 100, 0xFF );
   // A code that promises plain (or, at 4 bytes, never written) blocks of
   // every sample.
   EXPECT_FALSE( RiceCodeFitsTile( allOnes, 1000, 32, 1 ) );
   EXPECT_FALSE( RiceCodeFitsTile( allOnes, 1000, 32, 2 ) );
   EXPECT_FALSE( RiceCodeFitsTile( allOnes, 1000, 32, 4 ) );
   EXPECT_FALSE( RiceCodeFitsTile( allOnes, 10, 32, 4 ) );
   // A run of zero bits that never ends: code 1 (no further bits), then zeros.
   std::vector<uint8_t> endlessRun( 100, 0 );
   endlessRun[1] = 0x20;  // after the first byte-sized sample: 001 00000...
   EXPECT_FALSE( RiceCodeFitsTile( endlessRun, 8, 32, 1 ) );
   endlessRun[2] = 0x01;  // the run ends, and the block's other samples run out of bits
   EXPECT_FALSE( RiceCodeFitsTile( endlessRun, 8, 32, 1 ) );
   // Zeros alone are a tile of constant blocks: 32 codes of 5 bits after the
   // first sample.
   EXPECT_TRUE( RiceCodeFitsTile( std::vector<uint8_t>( 4 + 20, 0 ), 1000, 32, 4 ) );
   EXPECT_FALSE( RiceCodeFitsTile( std::vector<uint8_t>( 4 + 19, 0 ), 1000, 32, 4 ) );
   // The first sample and a byte of code at least, and blocks of one sample
   // or more.
   EXPECT_FALSE( RiceCodeFitsTile( std::vector<uint8_t>( 4, 0 ), 1, 32, 4 ) );
   EXPECT_FALSE( RiceCodeFitsTile( std::vector<uint8_t>( 5, 0 ), 1, 0, 4 ) );
}

} // namespace
