#include "execution/RunSnapshot.h"
#include "support/TestImages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace
{

using test::At;

// Every target pixel inside one of the dabs' windows has its value in the
// source, in every channel.
void ExpectWindowsCopied( const pcl::Image& target, const DirectSource<pcl::FloatPixelTraits>& source,
                          const std::vector<SequenceEntry>& dabs, int radius )
{
   for ( const SequenceEntry& dab : dabs )
      for ( int y = std::max( dab.y - radius, 0 ); y <= std::min( dab.y + radius, target.Height() - 1 ); ++y )
         for ( int x = std::max( dab.x - radius, 0 ); x <= std::min( dab.x + radius, target.Width() - 1 ); ++x )
            for ( int c = 0; c < target.NumberOfChannels(); ++c )
               ASSERT_EQ( source.pixels( x - source.originX, y - source.originY, c ), target( x, y, c ) )
                  << "dab (" << dab.x << ", " << dab.y << "), pixel (" << x << ", " << y << "), channel " << c;
}

// Windows that start, end and meet on either side of the 64-column words of
// the coverage map, overlap, or lie partly or wholly outside; then a second
// run on the changed target, which must see none of the first run's marks
// as its own nor miss any of its pixels.
TEST( RunSnapshot, CopiesExactlyTheWindowsOfEachRun )
{
   pcl::Image target = test::NoiseImage<pcl::FloatPixelTraits>( 150, 40, pcl::ColorSpace::RGB, 1, 99 );
   RunSnapshot<pcl::FloatPixelTraits> snapshot( target );

   const std::vector<SequenceEntry> first = { At( 60, 5 ),  At( 66, 6 ),  At( 3, 20 ),   At( 127, 30 ),
                                              At( 148, 39 ), At( 70, 38 ), At( -9, -9 ), At( 400, 10 ) };
   ExpectWindowsCopied( target, snapshot.Capture( first, 3 ), first, 3 );

   target = test::NoiseImage<pcl::FloatPixelTraits>( 150, 40, pcl::ColorSpace::RGB, 1, 100 );
   const std::vector<SequenceEntry> second = { At( 64, 20 ), At( 10, 2 ), At( 140, 21 ) };
   ExpectWindowsCopied( target, snapshot.Capture( second, 7 ), second, 7 );
}

TEST( RunSnapshot, DabsWhollyOutsideCopyNothing )
{
   const pcl::Image target = test::NoiseImage<pcl::FloatPixelTraits>( 20, 20, pcl::ColorSpace::Gray, 0, 5 );
   RunSnapshot<pcl::FloatPixelTraits> snapshot( target );
   const std::vector<SequenceEntry> outside = { At( -5, 5 ), At( 30, 30 ), At( INT32_MAX, INT32_MIN ) };
   EXPECT_TRUE( snapshot.Capture( outside, 4 ).pixels.IsEmpty() );
}

} // namespace
