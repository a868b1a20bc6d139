#include "DirectBlendExamples.h"
#include "painting/DirectBlend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

using namespace directtest;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

class DirectBlendWorkedExample : public testing::TestWithParam<BlendCase>
{
};

TEST_P( DirectBlendWorkedExample, GivesTheListedResult )
{
   const BlendCase& c = GetParam();
   const DirectBlendTerms terms = DirectBlendTerms::FromSoftness( c.softness );
   const double result = DirectBlend( c.u, c.s, c.w, terms, c.color );
   if ( c.tolerance == 0 )
      EXPECT_DOUBLE_EQ( result, c.expected );
   else
      EXPECT_NEAR( result, c.expected, c.tolerance );
}

INSTANTIATE_TEST_SUITE_P( Table, DirectBlendWorkedExample, testing::ValuesIn( blendExamples ),
                          []( const testing::TestParamInfo<BlendCase>& info ) { return info.param.name; } );

TEST( DirectBlendTerms, SoftnessTermIsTheSinglePrecisionProduct )
{
   EXPECT_EQ( DirectBlendTerms::FromSoftness( 0.5f ).softnessTerm, float( 0.5 * 0.88 ) );
   EXPECT_EQ( DirectBlendTerms::FromSoftness( 0.1f ).softnessTerm, float( double( 0.1f ) * 0.88 ) );
}

// A ≤ 0.25 holds up to softness 0.28409090638160706 and fails from the next
// float on: the steep gain and offset switch off there.
TEST( DirectBlendTerms, SteepBrushEndsAtTheListedSoftness )
{
   const float lastSteep = 0.28409090638160706f;
   const float firstSoft = std::nextafter( lastSteep, 1.0f );
   EXPECT_EQ( double( firstSoft ), 0.28409093618392944 );
   EXPECT_TRUE( DirectBlendTerms::FromSoftness( lastSteep ).steep );
   EXPECT_FALSE( DirectBlendTerms::FromSoftness( firstSoft ).steep );

}

// The gain test compares w with A widened; the offset test with A + A
// formed in single precision.
TEST( DirectBlendTerms, ThresholdsAreStrict )
{
   const DirectBlendTerms terms = DirectBlendTerms::FromSoftness( 0.1f );
   const double a = double( terms.softnessTerm );
   EXPECT_EQ( terms.WhiteGain( a ), 1.0 );
   EXPECT_EQ( terms.WhiteGain( std::nextafter( a, 1.0 ) ), 2.5 - double( terms.softnessTerm * 6.0f ) );
   const double twoA = double( terms.softnessTerm + terms.softnessTerm );
   EXPECT_EQ( terms.BlackOffset( twoA ), 0.0 );
   EXPECT_EQ( terms.BlackOffset( std::nextafter( twoA, 1.0 ) ), 0.25 - a );
}

TEST( DirectBlend, WhiteNeverLowersAndNeverExceedsOneUnlessCurrentDoes )
{
   const DirectBlendTerms hard = DirectBlendTerms::FromSoftness( 0.0f );
   EXPECT_EQ( DirectBlend( 1.5, 0.9, 0.9, hard, white ), 1.5 );
   EXPECT_EQ( DirectBlend( 0.2, 3.0, 0.5, hard, white ), 1.0 );
   EXPECT_EQ( DirectBlend( 0.7, 0.0, 0.01, hard, white ), 0.7 );
}

TEST( DirectBlend, BlackNeverRaisesAndNeverGoesBelowZeroUnlessCurrentDoes )
{
   const DirectBlendTerms hard = DirectBlendTerms::FromSoftness( 0.0f );
   EXPECT_EQ( DirectBlend( -0.5, 0.9, 0.9, hard, black ), -0.5 );
   EXPECT_EQ( DirectBlend( 0.6, -3.0, 0.5, hard, black ), 0.0 );
   EXPECT_EQ( DirectBlend( 0.1, 0.9, 0.01, hard, black ), 0.1 );
}

TEST( DirectBlend, AnyNonZeroColourPaintsWhite )
{
   const DirectBlendTerms soft = DirectBlendTerms::FromSoftness( 0.5f );
   EXPECT_EQ( DirectBlend( 0.3, 0.2, 0.5, soft, 7 ), DirectBlend( 0.3, 0.2, 0.5, soft, white ) );
}

TEST( DirectBlend, NaNRules )
{
   const DirectBlendTerms soft = DirectBlendTerms::FromSoftness( 0.5f );
   // A NaN current value is replaced by v.
   EXPECT_DOUBLE_EQ( DirectBlend( nan, 0.2, 0.5, soft, white ), 0.6 );
   EXPECT_DOUBLE_EQ( DirectBlend( nan, 0.8, 0.5, soft, black ), 0.4 );
   // A NaN source gives NaN under white (real targets) ...
   EXPECT_TRUE( std::isnan( DirectBlend( 0.3, nan, 0.5, soft, white ) ) );
   // ... and keeps the current value on integer targets.
   EXPECT_EQ( DirectBlend<true>( 0.3, nan, 0.5, soft, white ), 0.3 );
   // Under black it gives 0, or the current value when that is negative.
   EXPECT_EQ( DirectBlend( 0.3, nan, 0.5, soft, black ), 0.0 );
   EXPECT_EQ( DirectBlend( -0.25, nan, 0.5, soft, black ), -0.25 );
}

} // namespace
