/*
 * Pins the sample conversions the painters rely on: complex magnitude, integer round trips and
 * rounding, real and complex storage, and the full-strength sample a dab paints toward. The
 * magnitude cases sit in a table run as a parameterised suite. Each case is checked once in double
 * and once in float precision, with NaN compared by kind.
 */
#include "painting/SampleConversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <vector>

namespace
{

using pcl::Complex;
using pcl::ComplexPixelTraits;
using pcl::DComplexPixelTraits;
using pcl::DoublePixelTraits;
using pcl::FloatPixelTraits;
using pcl::UInt16PixelTraits;
using pcl::UInt32PixelTraits;
using pcl::UInt8PixelTraits;

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

struct MagnitudeCase
{
   const char* name;
   double re;
   double im;
   double expected;  // NaN: a NaN result is expected
};

std::ostream& operator<<( std::ostream& out, const MagnitudeCase& c )
{
   return out << c.name;
}

// A NaN part yields the other part's magnitude, except that 0 + NaN i yields NaN while NaN + 0i
// yields 0; two infinite parts also yield NaN. Every value here is exact in float too, so one
// expectation serves both precisions.
const MagnitudeCase magnitudeCases[] = {
   { "ExactThreeQuarterFive", 0.375, 0.5, 0.625 },
   { "ThreeFour", 3, 4, 5 },
   { "NegativeReal", -3, 0, 3 },
   { "NegativeImaginary", 0, -0.5, 0.5 },
   { "NegativeZeroReal", -0.0, 2, 2 },
   { "NaNRealGivesImaginary", nan, 2, 2 },
   { "NaNImaginaryGivesReal", 2, nan, 2 },
   { "NaNRealZeroImaginary", nan, 0, 0 },
   { "ZeroRealNaNImaginary", 0, nan, nan },
   { "InfiniteReal", inf, 1, inf },
   { "BothInfinite", inf, inf, nan },
};

class ComplexMagnitudeCase : public testing::TestWithParam<MagnitudeCase>
{
};

void ExpectSameValue( double actual, double expected )
{
   // NaN never compares equal to itself, so a NaN expectation is checked with isnan.
   if ( std::isnan( expected ) )
      EXPECT_TRUE( std::isnan( actual ) ) << actual;
   else
      EXPECT_EQ( actual, expected );
}

TEST_P( ComplexMagnitudeCase, InBothPrecisions )
{
   const MagnitudeCase& c = GetParam();
   ExpectSameValue( ComplexMagnitude( Complex<double>{ c.re, c.im } ), c.expected );
   ExpectSameValue( double( ComplexMagnitude( Complex<float>{ float( c.re ), float( c.im ) } ) ), c.expected );
}

// Names each instance after its case, so a failure names its row.
INSTANTIATE_TEST_SUITE_P( Table, ComplexMagnitudeCase, testing::ValuesIn( magnitudeCases ),
                          []( const testing::TestParamInfo<MagnitudeCase>& info ) { return info.param.name; } );

TEST( ComplexMagnitude, SinglePrecisionOverflowsWhereDoubleDoesNot )
{
   // 3e38 squared overflows float, so the single-precision magnitude is infinite while the double
   // one is 3e38 × √2 ≈ 4.2426e38.
   EXPECT_EQ( ComplexMagnitude( Complex<float>{ 3e38f, 3e38f } ), std::numeric_limits<float>::infinity() );
   EXPECT_NEAR( ComplexMagnitude( Complex<double>{ 3e38, 3e38 } ), 4.2426e38, 1e34 );
}

TEST( ComplexMagnitude, IsFormedInTheComponentPrecision )
{
   // The float result is √1.25 rounded to float, not a double √1.25; SampleToReal of a complex
   // sample gives that same magnitude.
   EXPECT_EQ( double( ComplexMagnitude( Complex<float>{ 1.0f, 0.5f } ) ), 1.11803400516510009765625 );
   EXPECT_DOUBLE_EQ( ComplexMagnitude( Complex<double>{ 1.0, 0.5 } ), 1.118033988749895 );
   EXPECT_EQ( SampleToReal<ComplexPixelTraits>( { 1.0f, 0.5f } ), 1.11803400516510009765625 );
   EXPECT_EQ( SampleToReal<DComplexPixelTraits>( { 1.0, 0.5 } ), std::sqrt( 1.25 ) );
}

TEST( SampleConversion, EveryEightBitValueRoundTrips )
{
   for ( int i = 0; i < 256; ++i )
      ASSERT_EQ( RealToSample<UInt8PixelTraits>( SampleToReal<UInt8PixelTraits>( uint8_t( i ) ) ), i ) << i;
}

TEST( SampleConversion, EverySixteenBitValueRoundTrips )
{
   // Reads through a SampleReader object instead of SampleToReal, so the reader's path is the one
   // round-tripped.
   const SampleReader<UInt16PixelTraits> read;
   for ( int i = 0; i < 65536; ++i )
      ASSERT_EQ( RealToSample<UInt16PixelTraits>( read( uint16_t( i ) ) ), i ) << i;
}

// A host table of the quotients i/65535 is read by computing them; one that
// differs anywhere is read as it is.
TEST( SampleConversion, SixteenBitTablesOfQuotientsAreRecognised )
{
   std::vector<double> quotients( 65536 );
   for ( int i = 0; i < 65536; ++i )
      quotients[size_t( i )] = double( i ) / 65535.0;
   std::vector<double> other = quotients;
   // Moves one entry by a single step toward 1, which is enough for the table to be refused.
   other[40000] = std::nextafter( other[40000], 1.0 );
   EXPECT_TRUE( detail::IsUInt16QuotientTable( quotients.data() ) );
   EXPECT_FALSE( detail::IsUInt16QuotientTable( other.data() ) );
   // The first table is accepted again after the refusal, so one refusal does not change later
   // answers.
   EXPECT_TRUE( detail::IsUInt16QuotientTable( quotients.data() ) );
}

TEST( SampleConversion, ListedThirtyTwoBitValuesRoundTrip )
{
   for ( uint32_t i : { 0u, 1u, 2147483647u, 2147483648u, 4294967294u, 4294967295u } )
      EXPECT_EQ( RealToSample<UInt32PixelTraits>( SampleToReal<UInt32PixelTraits>( i ) ), i ) << i;
}

TEST( SampleConversion, IntegerMaximaReadAsOne )
{
   EXPECT_EQ( SampleToReal<UInt8PixelTraits>( 255 ), 1.0 );
   EXPECT_EQ( SampleToReal<UInt16PixelTraits>( 65535 ), 1.0 );
   EXPECT_EQ( SampleToReal<UInt32PixelTraits>( 4294967295u ), 1.0 );
   EXPECT_EQ( SampleToReal<UInt32PixelTraits>( 0 ), 0.0 );
}

TEST( SampleConversion, HalfRoundsTiesToEven )
{
   // Ties go to the even integer: 0.5 × 255 = 127.5 → 128, 0.5 × 65535 = 32767.5 → 32768, 0.5 ×
   // 4294967295 → 2147483648, and 126.5 → 126.
   EXPECT_EQ( RealToSample<UInt8PixelTraits>( 0.5 ), 128 );
   EXPECT_EQ( RealToSample<UInt16PixelTraits>( 0.5 ), 32768 );
   EXPECT_EQ( RealToSample<UInt32PixelTraits>( 0.5 ), 2147483648u );
   EXPECT_EQ( RealToSample<UInt8PixelTraits>( 126.5 / 255.0 ), 126 );
}

TEST( SampleConversion, RealTargetsStoreTheValueInTheirPrecision )
{
   EXPECT_EQ( RealToSample<FloatPixelTraits>( 0.1 ), 0.1f );
   EXPECT_EQ( RealToSample<DoublePixelTraits>( 0.1 ), 0.1 );
   const Complex<float> z = RealToSample<ComplexPixelTraits>( 0.75 );
   EXPECT_EQ( z.re, 0.75f );
   EXPECT_EQ( z.im, 0.0f );
   // The imaginary part is positive zero, not negative zero.
   EXPECT_FALSE( std::signbit( z.im ) );
}

TEST( FullStrengthSample, WhiteStopsBelowTheMaximum )
{
   // White is 0.99999 of full scale, rounded: × 255 = 254.997 → 255, × 65535 = 65534.34 → 65534, ×
   // 4294967295 = 4294924345.3 → 4294924345. Real types store 0.99999 in their own precision.
   EXPECT_EQ( FullStrengthSample<UInt8PixelTraits>( 1 ), 255 );
   EXPECT_EQ( FullStrengthSample<UInt16PixelTraits>( 1 ), 65534 );
   EXPECT_EQ( FullStrengthSample<UInt32PixelTraits>( 1 ), 4294924345u );
   EXPECT_EQ( double( FullStrengthSample<FloatPixelTraits>( 1 ) ), 0.9999899864196777 );
   EXPECT_EQ( FullStrengthSample<DoublePixelTraits>( 1 ), 0.99999 );
   EXPECT_EQ( double( FullStrengthSample<ComplexPixelTraits>( 1 ).re ), 0.999989986419677734375 );
   EXPECT_EQ( FullStrengthSample<DComplexPixelTraits>( 1 ).re, 0.99999 );
}

TEST( FullStrengthSample, BlackIsZeroForEveryType )
{
   EXPECT_EQ( FullStrengthSample<UInt8PixelTraits>( 0 ), 0 );
   EXPECT_EQ( FullStrengthSample<UInt16PixelTraits>( 0 ), 0 );
   EXPECT_EQ( FullStrengthSample<UInt32PixelTraits>( 0 ), 0u );
   EXPECT_EQ( FullStrengthSample<FloatPixelTraits>( 0 ), 0.0f );
   EXPECT_EQ( FullStrengthSample<DoublePixelTraits>( 0 ), 0.0 );
   const Complex<double> z = FullStrengthSample<DComplexPixelTraits>( 0 );
   EXPECT_EQ( z.re, 0.0 );
   EXPECT_EQ( z.im, 0.0 );
}

TEST( FullStrengthSample, OtherColourWordsScaleTheFactorAndKeepLowBits )
{
   // Colour word 2 gives 254, one below the 255 of colour 1.
   EXPECT_EQ( FullStrengthSample<UInt8PixelTraits>( 2 ), 254 );
}

} // namespace
