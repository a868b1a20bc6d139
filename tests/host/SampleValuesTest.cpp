// Samples as the display shows them: 8-bit levels of the unit value clipped
// to [0, 1], rounded half up; what lies outside the range or is no number
// shows as its nearest limit or as black.

#include "core/SampleValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

using corvane_host::DisplayByte;

TEST( SampleValuesTest, FloatSamplesShowAsClippedRoundedLevels )
{
   constexpr float infinity = std::numeric_limits<float>::infinity();
   struct Case
   {
      float sample;
      int level;
   };
   const Case cases[] = {
      { std::numeric_limits<float>::quiet_NaN(), 0 },
      { -infinity, 0 },
      { -0.25f, 0 },
      { 0.0f, 0 },
      { 0.49f / 255, 0 },
      { 0.51f / 255, 1 },
      { 0.5f, 128 },  // 127.5 rounds up
      { 254.49f / 255, 254 },
      { 254.51f / 255, 255 },
      { 1.0f, 255 },
      { 7.0f, 255 },
      { infinity, 255 },
   };
   for ( const Case& c : cases )
      EXPECT_EQ( DisplayByte<pcl::FloatPixelTraits>( c.sample ), c.level ) << c.sample;
}

TEST( SampleValuesTest, IntegerSamplesShowOverTheirTypesMaximum )
{
   EXPECT_EQ( DisplayByte<pcl::UInt16PixelTraits>( 0 ), 0 );
   EXPECT_EQ( DisplayByte<pcl::UInt16PixelTraits>( 32768 ), 128 );
   EXPECT_EQ( DisplayByte<pcl::UInt16PixelTraits>( 65535 ), 255 );
   EXPECT_EQ( DisplayByte<pcl::UInt8PixelTraits>( 77 ), 77 );
   for ( int level = 0; level < 256; ++level )
      EXPECT_EQ( DisplayByte<pcl::DoublePixelTraits>( level / 255.0 ), level );
}

} // namespace
