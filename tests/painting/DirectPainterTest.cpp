/*
 * Exercises PaintDabDirect on small real images. The worked blend examples are repeated through
 * one-pixel dabs, then the file covers the full-strength threshold near 0.995, clamping and
 * round-half-to-even on integer targets, and clipping of the dab window at edges and at extreme
 * positions. It also covers sources smaller than, empty beside or aliased with the target, the
 * channel plan between grey and colour images and their alpha channels, NaN current and source
 * samples, complex targets, and the status monitor. Each test builds images and a brush with the
 * shared test helpers, paints one or a few dabs, and compares samples exactly. Wherever a dab is
 * painted, including when it paints nothing, the tests expect the target's monitor to advance by
 * exactly one step.
 */
#include "DirectBlendExamples.h"
#include "DirectPainterTestImages.h"
#include "painting/DirectBlend.h"
#include "painting/DirectPainter.h"
#include "platform/Error.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

namespace
{

using namespace directtest;
using namespace test;
using pcl::ColorSpace;
using pcl::DImage;
using pcl::Image;
using pcl::UInt16Image;
using pcl::UInt32Image;
using pcl::UInt8Image;

// Used both as an image sample and as a kernel weight, so that NaN handling can be checked on
// either input.
constexpr float nanFloat = std::numeric_limits<float>::quiet_NaN();

// ---- Worked examples through a real dab -------------------------------------

class DirectPainterWorkedExample : public testing::TestWithParam<BlendCase>
{
};

// The dab writes exactly what the blend gives, which is the listed value.
TEST_P( DirectPainterWorkedExample, DabWritesTheBlend )
{
   const BlendCase& c = GetParam();
   // The weight is narrowed to float for the kernel; every w in the table (0.5, 0.25, 0.0625,
   // 0.125) is a power of two, so the dab blends with exactly the w that DirectBlend gets below.
   const BrushSettings brush = InstallCentreWeight( float( c.w ), c.softness, c.color );
   // Double grey images keep sample conversion from rounding the result, so the painted value can
   // be compared with DirectBlend bit for bit.
   DImage target = ImageOfReal<pcl::DoublePixelTraits>( 3, 3, ColorSpace::Gray, c.u );
   const DImage source = ImageOfReal<pcl::DoublePixelTraits>( 3, 3, ColorSpace::Gray, c.s );
   PaintDabDirect( target, source, brush, At( 1, 1 ) );
   const double painted = std::as_const( target )( 1, 1 );
   EXPECT_EQ( painted, DirectBlend( c.u, c.s, c.w, DirectBlendTerms::FromSoftness( c.softness ), c.color ) );
   // A looser second check against the listed value; 1e-6 also covers the rows whose tolerance is
   // non-zero, such as 0.643 and 0.438.
   EXPECT_NEAR( painted, c.expected, 1e-6 );
   // The pixel left of the centre must still hold u: a centre-weight brush paints nothing around
   // the centre.
   EXPECT_EQ( std::as_const( target )( 0, 1 ), c.u );
}

// The same table the blend test uses, with each instance named after its row.
INSTANTIATE_TEST_SUITE_P( Table, DirectPainterWorkedExample, testing::ValuesIn( blendExamples ),
                          []( const testing::TestParamInfo<BlendCase>& info ) { return info.param.name; } );

// ---- Full strength ----------------------------------------------------------

TEST( DirectPainterFullStrength, ThresholdWeightPaintsFullStrengthAndItsLowerNeighbourBlends )
{
   Image target = ImageOfReal<pcl::FloatPixelTraits>( 3, 3, ColorSpace::Gray, 0.0 );
   // A deep copy, so the source is all zeros and holds no pixel data in common with the target.
   const Image source = DeepCopy( target );
   // 0.9950000047683716 is the float nearest 0.995; at this weight white writes its full-strength
   // value for a float target, 0.9999899864196777, rather than blending.
   PaintDabDirect( target, source, InstallCentreWeight( 0.9950000047683716f, 0.5f, white ), At( 1, 1 ) );
   EXPECT_EQ( double( std::as_const( target )( 1, 1 ) ), 0.9999899864196777 );

   // Resets the centre before the second dab, since white never lowers a sample and would keep the
   // first result.
   target.Fill( 0.0f );
   // The next float below the threshold blends instead: at softness 0.5 with u = s = 0, v = (1 −
   // w)·0 + w, so the pixel takes the weight itself.
   PaintDabDirect( target, source, InstallCentreWeight( 0.9949999451637268f, 0.5f, white ), At( 1, 1 ) );
   EXPECT_EQ( double( std::as_const( target )( 1, 1 ) ), 0.9949999451637268 );
}

TEST( DirectPainterFullStrength, WhiteSetsEveryPaintedChannelAlphaIncludedWithoutReading )
{
   // RGB plus one alpha channel, all at 1.0; the centre's green is then set to 7 and its alpha to
   // NaN.
   Image target = ImageOfReal<pcl::FloatPixelTraits>( 3, 3, ColorSpace::RGB, 1.0, 1 );
   target( 1, 1, 1 ) = 7.0f;
   target( 1, 1, 3 ) = nanFloat;
   // An all-NaN source would make any white blend NaN, and the 7 would survive a blend because
   // white keeps a larger current value; only a write that reads neither input gives every channel
   // the same value.
   Image source = ImageOfReal<pcl::FloatPixelTraits>( 3, 3, ColorSpace::RGB, nanFloat, 1 );
   PaintDabDirect( target, source, InstallCentreWeight( 1.0f, 0.5f, white ), At( 1, 1 ) );
   for ( int c = 0; c < 4; ++c )
      EXPECT_EQ( double( std::as_const( target )( 1, 1, c ) ), 0.9999899864196777 ) << c;
}

TEST( DirectPainterFullStrength, BlackSetsZeroRaisingNegativeSamples )
{
   // Black's blend keeps a negative current sample, so only the full-strength path can raise −0.5
   // to 0.
   DImage target = ImageOfReal<pcl::DoublePixelTraits>( 3, 3, ColorSpace::Gray, -0.5 );
   const DImage source = DeepCopy( target );
   PaintDabDirect( target, source, InstallCentreWeight( 1.0f, 0.5f, black ), At( 1, 1 ) );
   EXPECT_EQ( std::as_const( target )( 1, 1 ), 0.0 );
   // The corner is outside the one-pixel dab and keeps −0.5.
   EXPECT_EQ( std::as_const( target )( 0, 0 ), -0.5 );
}

// White over pure white: the core drops to the full-strength value, the rim
// keeps the current maximum.
template <class P>
void ExpectPureWhiteCoreAndRim( typename P::sample core )
{
   // Radius 3, softness 0.5, opacity 1, as the radius-zero test below shows for the third
   // argument.
   const BrushSettings brush = Brush( 3, 0.5f, 1.0f, white );
   pcl::GenericImage<P> target = ImageOfReal<P>( 9, 9, ColorSpace::Gray, 1.0 );
   const pcl::GenericImage<P> source = DeepCopy( target );
   PaintDabDirect( target, source, brush, At( 4, 4 ) );
   // The kernel is 7 × 7 for radius 3, so index 3·7 + 6 is the centre row's rightmost weight,
   // offset +3, which lands on pixel (7, 4).
   const BrushKernelWeights kernel = AcquireBrushKernel( brush );
   const float rimWeight = kernel.weights[3 * 7 + 6];
   // The rim must take the blending path, so its weight has to lie strictly between 0 and the
   // full-strength threshold.
   ASSERT_GT( rimWeight, 0.0f );
   ASSERT_LT( rimWeight, 0.995f );
   // The centre weight is the opacity 1, so the core gets the full-strength sample, which can be
   // below the maximum the image started with.
   EXPECT_EQ( std::as_const( target )( 4, 4 ), core );
   // The rim blends, and white never lowers, so it keeps the maximum sample value.
   EXPECT_EQ( std::as_const( target )( 7, 4 ), P::maxSampleValue );
}

TEST( DirectPainterFullStrength, PureWhiteIntegerCoreAndRim )
{
   // For 8 bits the full-strength value is 255, the maximum, so there core and rim are the same.
   ExpectPureWhiteCoreAndRim<pcl::UInt8PixelTraits>( 255 );
   ExpectPureWhiteCoreAndRim<pcl::UInt16PixelTraits>( 65534 );
   ExpectPureWhiteCoreAndRim<pcl::UInt32PixelTraits>( 4294924345u );
}

TEST( DirectPainterIntegerTarget, OutOfRangeFloatSourceNeverWraps )
{
   // A float source of 2.0 lies above the unit range; at softness 1 and w 0.5 white would give
   // 0.5·2 + 0.5 = 1.5, which the blend caps at 1, stored as 255 and not wrapped round.
   UInt8Image target = ImageOfReal<pcl::UInt8PixelTraits>( 3, 3, ColorSpace::Gray, 0.5 );
   const Image bright = ImageOfReal<pcl::FloatPixelTraits>( 3, 3, ColorSpace::Gray, 2.0 );
   PaintDabDirect( target, bright, InstallCentreWeight( 0.5f, 1.0f, white ), At( 1, 1 ) );
   EXPECT_EQ( std::as_const( target )( 1, 1 ), 255 );

   target.Fill( 128 );
   // With s = −1, black gives (1 − 0.5)·(−1) = −0.5 before its floor; the result is raised to 0
   // and stored as 0.
   const Image dark = ImageOfReal<pcl::FloatPixelTraits>( 3, 3, ColorSpace::Gray, -1.0 );
   PaintDabDirect( target, dark, InstallCentreWeight( 0.5f, 1.0f, black ), At( 1, 1 ) );
   EXPECT_EQ( std::as_const( target )( 1, 1 ), 0 );
}

// A blended value of exactly one half stores the even neighbour.
TEST( DirectPainterIntegerTarget, HalfBlendRoundsToEven )
{
   // Softness 1 (no gain): v = (1 − 0.5)·0 + 0.5 = 0.5.
   const BrushSettings brush = InstallCentreWeight( 0.5f, 1.0f, white );
   // 0.5·65535 = 32767.5, exactly between two integers; round half to even gives 32768.
   UInt16Image target16 = ImageOfReal<pcl::UInt16PixelTraits>( 3, 3, ColorSpace::Gray, 0.0 );
   PaintDabDirect( target16, DeepCopy( target16 ), brush, At( 1, 1 ) );
   EXPECT_EQ( std::as_const( target16 )( 1, 1 ), 32768 );
   // 0.5·4294967295 = 2147483647.5, which rounds to the even 2147483648.
   UInt32Image target32 = ImageOfReal<pcl::UInt32PixelTraits>( 3, 3, ColorSpace::Gray, 0.0 );
   PaintDabDirect( target32, DeepCopy( target32 ), brush, At( 1, 1 ) );
   EXPECT_EQ( std::as_const( target32 )( 1, 1 ), 2147483648u );
   // 0.5·255 = 127.5, which rounds to the even 128.
   UInt8Image target8 = ImageOfReal<pcl::UInt8PixelTraits>( 3, 3, ColorSpace::Gray, 0.0 );
   PaintDabDirect( target8, DeepCopy( target8 ), brush, At( 1, 1 ) );
   EXPECT_EQ( std::as_const( target8 )( 1, 1 ), 128 );
}

// ---- Window and clipping ----------------------------------------------------

// Samples that depend only on the offset from (cx, cy), so that two images
// with different centres hold the same pattern around them.
template <class P>
pcl::GenericImage<P> PatternAround( int width, int height, int cx, int cy )
{
   // Three colour channels, so that a channel mix-up inside the dab would show in the comparison.
   pcl::GenericImage<P> image;
   image.AllocateData( width, height, 3, ColorSpace::RGB );
   for ( int c = 0; c < 3; ++c )
      for ( int y = 0; y < height; ++y )
         for ( int x = 0; x < width; ++x )
         {
            // C++ remainder keeps the sign of the dividend, so a negative offset can give k down
            // to −10; adding 11 maps it into 0…10. Example: x − cx = −1, y − cy = 0, c = 0 gives
            // −7, then 4.
            const int k = ( ( x - cx ) * 7 + ( y - cy ) * 3 + c * 5 ) % 11;
            // Values run from 0.3 to 0.7 in steps of 0.04, all inside the unit range for any
            // sample type.
            image( x, y, c ) = RealToSample<P>( 0.3 + 0.04 * ( k < 0 ? k + 11 : k ) );
         }
   return image;
}

// A dab near an edge or corner equals the interior dab cut off.
template <class P>
void ExpectClippedDabIsCutOff( const BrushSettings& brush, int cx, int cy, int width, int height )
{
   // A 41 × 41 image with the dab centred at 20 holds the whole radius-6 dab with room to spare,
   // so it serves as the uncut reference.
   const int bigCentre = 20;
   pcl::GenericImage<P> big = PatternAround<P>( 41, 41, bigCentre, bigCentre );
   // Both images are painted from themselves, so any source read outside the small image's bounds
   // would break the match.
   PaintDabDirect( big, big, brush, At( bigCentre, bigCentre ) );
   pcl::GenericImage<P> small = PatternAround<P>( width, height, cx, cy );
   PaintDabDirect( small, small, brush, At( cx, cy ) );
   // Every small-image pixel is compared with the reference pixel at the same offset from its dab
   // centre, bit for bit.
   for ( int c = 0; c < 3; ++c )
      for ( int y = 0; y < height; ++y )
         for ( int x = 0; x < width; ++x )
            ASSERT_TRUE( SameBits( std::as_const( small )( x, y, c ),
                                   std::as_const( big )( x - cx + bigCentre, y - cy + bigCentre, c ) ) )
               << "centre (" << cx << ", " << cy << ") pixel (" << x << ", " << y << ") channel " << c;
}

TEST( DirectPainterWindow, ClippedDabEqualsTheSameDabCutOff )
{
   for ( uint32_t color : { white, black } )
   {
      const BrushSettings brush = Brush( 6, 0.3f, 0.9f, color );
      // Centres near a corner, on the far corner, left of the image, below it, and on the origin
      // of a 12 × 9 image.
      for ( auto [cx, cy] : { std::pair{ 2, 1 }, { 11, 8 }, { -3, 4 }, { 5, 12 }, { 0, 0 } } )
      {
         ExpectClippedDabIsCutOff<pcl::FloatPixelTraits>( brush, cx, cy, 12, 9 );
         ExpectClippedDabIsCutOff<pcl::UInt16PixelTraits>( brush, cx, cy, 12, 9 );
      }
   }
}

TEST( DirectPainterWindow, WindowWhollyOutsideStillDetachesAndStepsOnce )
{
   Image target = ImageOfReal<pcl::FloatPixelTraits>( 8, 8, ColorSpace::RGB, 0.25 );
   // A shallow copy that shares the target's pixel data.
   const Image shared = target;
   ASSERT_TRUE( target.SharesDataWith( shared ) );
   // At x = −10 a radius-3 window touches no pixel, yet the target must still leave the shared
   // data and step its monitor once.
   PaintDabDirect( target, shared, Brush( 3, 0.5f, 1.0f, white ), At( -10, 4 ) );
   EXPECT_FALSE( target.SharesDataWith( shared ) );
   EXPECT_TRUE( target.IsUnique() );
   EXPECT_TRUE( SamePixels( target, shared ) );
   EXPECT_EQ( target.Status().Count(), 1u );
}

TEST( DirectPainterWindow, ExtremePositionsPaintNothing )
{
   Image target = ImageOfReal<pcl::FloatPixelTraits>( 8, 8, ColorSpace::Gray, 0.25 );
   const Image original = DeepCopy( target );
   const BrushSettings brush = Brush( 5, 0.5f, 1.0f, white );
   // Positions at the int limits must not overflow while the window is worked out; nothing is
   // painted, and each of the three calls counts one step.
   PaintDabDirect( target, original, brush, At( INT_MAX, INT_MAX ) );
   PaintDabDirect( target, original, brush, At( INT_MIN, 3 ) );
   PaintDabDirect( target, original, brush, At( 3, INT_MIN ) );
   EXPECT_TRUE( SamePixels( target, original ) );
   EXPECT_EQ( target.Status().Count(), 3u );
}

TEST( DirectPainterWindow, ZeroAndNaNWeightsLeaveThePixel )
{
   DImage target = ImageOfReal<pcl::DoublePixelTraits>( 3, 3, ColorSpace::Gray, 0.25 );
   const DImage source = ImageOfReal<pcl::DoublePixelTraits>( 3, 3, ColorSpace::Gray, 0.75 );
   // Kernel weights run row by row, so the NaN sits at (1, 0) and the 0.5 at (2, 2) around the
   // centre (1, 1).
   const BrushSettings brush = InstallKernel( { 0, nanFloat, 0, 0, 0, 0, 0, 0, 0.5f }, 1.0f, white );
   PaintDabDirect( target, source, brush, At( 1, 1 ) );
   for ( int y = 0; y < 3; ++y )
      for ( int x = 0; x < 3; ++x )
         EXPECT_EQ( std::as_const( target )( x, y ), x == 2 && y == 2 ? 0.875 : 0.25 ) << x << "," << y;
}

// Radius 0 paints the centre pixel with the kernel's centre weight, the opacity.
TEST( DirectPainterWindow, RadiusZeroPaintsTheCentreWithTheOpacity )
{
   Image target = ImageOfReal<pcl::FloatPixelTraits>( 3, 3, ColorSpace::Gray, 0.0 );
   const Image source = DeepCopy( target );
   // Radius 0, softness 1, opacity 0.5: v = 0.5·0 + 0.5 = 0.5 at the centre only.
   PaintDabDirect( target, source, Brush( 0, 1.0f, 0.5f, white ), At( 1, 1 ) );
   for ( int y = 0; y < 3; ++y )
      for ( int x = 0; x < 3; ++x )
         EXPECT_EQ( std::as_const( target )( x, y ), x == 1 && y == 1 ? 0.5f : 0.0f ) << x << "," << y;

   // Opacity 1 reaches the full-strength threshold, so the single pixel gets white's full-strength
   // value; its neighbour (1, 2) stays 0.
   PaintDabDirect( target, source, Brush( 0, 1.0f, 1.0f, white ), At( 0, 2 ) );
   EXPECT_EQ( double( std::as_const( target )( 0, 2 ) ), 0.9999899864196777 );
   EXPECT_EQ( std::as_const( target )( 1, 2 ), 0.0f );
}

TEST( DirectPainterWindow, NegativeRadiusVisitsNoPixelButDetachesAndSteps )
{
   Image target = ImageOfReal<pcl::FloatPixelTraits>( 5, 5, ColorSpace::Gray, 0.0 );
   const Image shared = target;
   // A negative radius gives an empty window: no pixel changes, but the target still detaches from
   // the shared copy and steps once.
   PaintDabDirect( target, shared, Brush( -2, 0.5f, 1.0f, white ), At( 2, 2 ) );
   EXPECT_TRUE( SamePixels( target, shared ) );
   EXPECT_FALSE( target.SharesDataWith( shared ) );
   EXPECT_EQ( target.Status().Count(), 1u );
}

// ---- Sources ----------------------------------------------------------------

TEST( DirectPainterSource, SmallerSourcePaintsOnlyWhereBothHavePixels )
{
   Image target = ImageOfReal<pcl::FloatPixelTraits>( 6, 6, ColorSpace::RGB, 0.0 );
   const Image source = ImageOfReal<pcl::FloatPixelTraits>( 3, 2, ColorSpace::RGB, 0.0 );
   // The radius-4 window at (2, 2) covers the whole 6 × 6 target, but only the 3 × 2 corner also
   // exists in the source.
   PaintDabDirect( target, source, Brush( 4, 0.5f, 1.0f, white ), At( 2, 2 ) );
   for ( int c = 0; c < 3; ++c )
      for ( int y = 0; y < 6; ++y )
         for ( int x = 0; x < 6; ++x )
            if ( x < 3 && y < 2 )
               EXPECT_GT( std::as_const( target )( x, y, c ), 0.0f ) << x << "," << y;
            else
               EXPECT_EQ( std::as_const( target )( x, y, c ), 0.0f ) << x << "," << y;
   EXPECT_EQ( target.Status().Count(), 1u );
}

TEST( DirectPainterSource, SourceWithoutPixelsPaintsNothing )
{
   UInt16Image target = ImageOfReal<pcl::UInt16PixelTraits>( 6, 6, ColorSpace::RGB, 0.5 );
   const UInt16Image original = DeepCopy( target );
   const Image empty;
   // The source is float while the target is 16-bit; an empty source leaves every pixel alone, and
   // the call still counts a step.
   PaintDabDirect( target, empty, Brush( 4, 0.5f, 1.0f, white ), At( 2, 2 ) );
   EXPECT_TRUE( SamePixels( target, original ) );
   EXPECT_EQ( target.Status().Count(), 1u );
}

TEST( DirectPainterSource, EmptyTargetOnlySteps )
{
   Image target;
   const Image source = ImageOfReal<pcl::FloatPixelTraits>( 4, 4, ColorSpace::RGB, 0.5 );
   // An empty target has no pixels to paint; the call only steps the monitor.
   PaintDabDirect( target, source, Brush( 2, 0.5f, 1.0f, white ), At( 1, 1 ) );
   EXPECT_EQ( target.Status().Count(), 1u );
}

// Softness 1 and weight 0.5 everywhere: one dab gives v = 0.5·s + 0.5.
BrushSettings HalfWeightBrush()
{
   // Row by row, all nine weights of a radius-1 kernel; white with current 0 and max keeps v =
   // 0.5·s + 0.5.
   return InstallKernel( { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f }, 1.0f, white );
}

// With the target as its own source, overlapping dabs build on each other;
// with a snapshot, each pixel ends at what one dab gives it.
TEST( DirectPainterSource, TargetAsSourceAccumulatesSnapshotDoesNot )
{
   const BrushSettings brush = HalfWeightBrush();
   DImage own = ImageOfReal<pcl::DoublePixelTraits>( 4, 3, ColorSpace::Gray, 0.0 );
   DImage fromSnapshot = DeepCopy( own );
   const DImage snapshot = DeepCopy( own );
   // Dabs at x = 1 and x = 2 overlap in columns 1 and 2 of the 4 × 3 image; each covers all three
   // rows.
   for ( int x : { 1, 2 } )
   {
      PaintDabDirect( own, own, brush, At( x, 1 ) );
      PaintDabDirect( fromSnapshot, snapshot, brush, At( x, 1 ) );
   }
   for ( int y = 0; y < 3; ++y )
   {
      // Column 0 is reached only by the first dab: 0.5·0 + 0.5 = 0.5.
      EXPECT_EQ( std::as_const( own )( 0, y ), 0.5 );
      // The second dab reads the 0.5 that the first wrote: 0.5·0.5 + 0.5 = 0.75.
      EXPECT_EQ( std::as_const( own )( 1, y ), 0.75 );
      // Column 3 is reached only by the second dab, which reads the still-zero sample there: 0.5.
      EXPECT_EQ( std::as_const( own )( 3, y ), 0.5 );
      // From the unchanged snapshot each dab gives 0.5, and the second keeps the first's equal
      // value.
      for ( int x = 0; x < 4; ++x )
         EXPECT_EQ( std::as_const( fromSnapshot )( x, y ), 0.5 ) << x << "," << y;
   }
}

// One dab from the target itself equals one dab from a copy taken before it,
// also when the target's pixels were shared and had to be detached.
TEST( DirectPainterSource, TargetAsSourceEqualsAPriorCopy )
{
   const BrushSettings brush = Brush( 4, 0.5f, 0.7f, white );
   UInt16Image own = PatternAround<pcl::UInt16PixelTraits>( 12, 12, 5, 6 );
   // The keeper shares the pattern's data, so painting own must first detach it; the keeper then
   // serves as the unpainted source for the copy.
   const UInt16Image keeper = own;
   UInt16Image viaCopy = DeepCopy( own );
   PaintDabDirect( own, own, brush, At( 5, 6 ) );
   PaintDabDirect( viaCopy, keeper, brush, At( 5, 6 ) );
   // Equal results show that the dab reads, from the target as source, the values it held before
   // the dab.
   EXPECT_TRUE( SamePixels( own, viaCopy ) );
   // The shared data must come through untouched once own has detached from it.
   EXPECT_TRUE( SamePixels( keeper, PatternAround<pcl::UInt16PixelTraits>( 12, 12, 5, 6 ) ) );
}

// ---- Channel plan -----------------------------------------------------------

// Black, softness 1, weight 0.5 at the centre over a current value 1: each
// painted sample becomes half its source value, so the source channel shows.
BrushSettings HalvingBlackBrush()
{
   // Black at softness 1 has no offset, and v = 0.5·s stays below the current 1, so the painted
   // sample is exactly half the source sample.
   return InstallCentreWeight( 0.5f, 1.0f, black );
}

template <class P>
pcl::GenericImage<P> ChannelNumbered( ColorSpace colorSpace, int alphaChannels )
{
   // Alpha channels follow the colour channels, so channel c, alpha included, holds 0.1·(c + 1):
   // 0.1, 0.2, 0.3, 0.4 and so on.
   pcl::GenericImage<P> image = ImageOfReal<P>( 3, 3, colorSpace, 0.0, alphaChannels );
   for ( int c = 0; c < image.NumberOfChannels(); ++c )
      std::fill_n( image.PixelData( c ), image.NumberOfPixels(), RealToSample<P>( 0.1 * ( c + 1 ) ) );
   return image;
}

TEST( DirectPainterChannels, GreySourceFeedsEveryColourChannel )
{
   DImage target = ImageOfReal<pcl::DoublePixelTraits>( 3, 3, ColorSpace::RGB, 1.0 );
   // The grey source has the single channel 0.1, so every colour channel of the target becomes
   // 0.05.
   const DImage grey = ChannelNumbered<pcl::DoublePixelTraits>( ColorSpace::Gray, 0 );
   PaintDabDirect( target, grey, HalvingBlackBrush(), At( 1, 1 ) );
   for ( int c = 0; c < 3; ++c )
      EXPECT_EQ( std::as_const( target )( 1, 1, c ), 0.05 ) << c;
}

TEST( DirectPainterChannels, ColourSourceGivesAGreyTargetItsFirstChannel )
{
   DImage target = ImageOfReal<pcl::DoublePixelTraits>( 3, 3, ColorSpace::Gray, 1.0 );
   // A grey target reads the colour source's first channel, 0.1, and keeps a single channel.
   const DImage colour = ChannelNumbered<pcl::DoublePixelTraits>( ColorSpace::RGB, 0 );
   PaintDabDirect( target, colour, HalvingBlackBrush(), At( 1, 1 ) );
   EXPECT_EQ( target.NumberOfChannels(), 1 );
   EXPECT_EQ( std::as_const( target )( 1, 1 ), 0.05 );
}

TEST( DirectPainterChannels, ColourChannelsMapOneToOne )
{
   DImage target = ImageOfReal<pcl::DoublePixelTraits>( 3, 3, ColorSpace::RGB, 1.0 );
   const DImage colour = ChannelNumbered<pcl::DoublePixelTraits>( ColorSpace::RGB, 0 );
   // Channel c takes half its own source value: 0.05, 0.1 and 0.15.
   PaintDabDirect( target, colour, HalvingBlackBrush(), At( 1, 1 ) );
   for ( int c = 0; c < 3; ++c )
      EXPECT_EQ( std::as_const( target )( 1, 1, c ), 0.5 * ( 0.1 * ( c + 1 ) ) ) << c;
}

TEST( DirectPainterChannels, AlphaIsPaintedAsFarAsBothImagesHaveOne )
{
   // The target has two alpha channels, the source only one (channel 3, 0.4).
   DImage target = ImageOfReal<pcl::DoublePixelTraits>( 3, 3, ColorSpace::RGB, 1.0, 2 );
   const DImage source = ChannelNumbered<pcl::DoublePixelTraits>( ColorSpace::RGB, 1 );
   PaintDabDirect( target, source, HalvingBlackBrush(), At( 1, 1 ) );
   // Target alpha 3 reads source alpha 3 and is halved like any colour sample.
   EXPECT_EQ( std::as_const( target )( 1, 1, 3 ), 0.5 * 0.4 );  // a black brush lowers alpha
   EXPECT_EQ( std::as_const( target )( 1, 1, 4 ), 1.0 );        // the second alpha is untouched
}

TEST( DirectPainterChannels, TargetAlphaWithoutSourceAlphaIsUntouched )
{
   // The source has no alpha, so target alpha stays 1 while colour channel 2 becomes 0.15.
   DImage target = ImageOfReal<pcl::DoublePixelTraits>( 3, 3, ColorSpace::RGB, 1.0, 1 );
   const DImage source = ChannelNumbered<pcl::DoublePixelTraits>( ColorSpace::RGB, 0 );
   PaintDabDirect( target, source, HalvingBlackBrush(), At( 1, 1 ) );
   EXPECT_EQ( std::as_const( target )( 1, 1, 2 ), 0.5 * ( 0.1 * 3 ) );
   EXPECT_EQ( std::as_const( target )( 1, 1, 3 ), 1.0 );
}

TEST( DirectPainterChannels, GreyTargetAlphaReadsTheColourSourcesAlpha )
{
   // The RGB source's first alpha is its channel 3 (0.4); the grey target's alpha is its channel
   // 1.
   DImage target = ImageOfReal<pcl::DoublePixelTraits>( 3, 3, ColorSpace::Gray, 1.0, 1 );
   const DImage source = ChannelNumbered<pcl::DoublePixelTraits>( ColorSpace::RGB, 2 );
   PaintDabDirect( target, source, HalvingBlackBrush(), At( 1, 1 ) );
   // Target alpha is matched by alpha index, not channel number: it reads 0.4, not the source's
   // channel 1.
   EXPECT_EQ( std::as_const( target )( 1, 1, 0 ), 0.5 * 0.1 );
   EXPECT_EQ( std::as_const( target )( 1, 1, 1 ), 0.5 * 0.4 );
}

TEST( DirectPainterChannels, ColourTargetAlphaReadsTheGreySourcesAlpha )
{
   // The grey source holds 0.1 in channel 0 and its alpha 0.2 in channel 1.
   DImage target = ImageOfReal<pcl::DoublePixelTraits>( 3, 3, ColorSpace::RGB, 1.0, 1 );
   const DImage source = ChannelNumbered<pcl::DoublePixelTraits>( ColorSpace::Gray, 1 );
   PaintDabDirect( target, source, HalvingBlackBrush(), At( 1, 1 ) );
   for ( int c = 0; c < 3; ++c )
      EXPECT_EQ( std::as_const( target )( 1, 1, c ), 0.5 * 0.1 ) << c;
   // Target alpha 3 reads source alpha 1: 0.5·0.2.
   EXPECT_EQ( std::as_const( target )( 1, 1, 3 ), 0.5 * 0.2 );
}

// ---- NaN --------------------------------------------------------------------

TEST( DirectPainterNaN, NaNCurrentSampleIsReplaced )
{
   // A NaN current sample is replaced by the blend value v.
   Image target = ImageOfReal<pcl::FloatPixelTraits>( 3, 3, ColorSpace::Gray, nanFloat );
   const Image source = ImageOfReal<pcl::FloatPixelTraits>( 3, 3, ColorSpace::Gray, 0.2 );
   PaintDabDirect( target, source, InstallCentreWeight( 0.5f, 0.5f, white ), At( 1, 1 ) );
   // White: 0.5·0.2 + 0.5 = 0.6, stored as the float 0.6f.
   EXPECT_EQ( std::as_const( target )( 1, 1 ), 0.6f );
   // The second dab lands on a pixel that is still NaN. Black: 0.5·0.2 = 0.1.
   PaintDabDirect( target, source, InstallCentreWeight( 0.5f, 0.5f, black ), At( 0, 0 ) );
   EXPECT_EQ( std::as_const( target )( 0, 0 ), 0.1f );
}

TEST( DirectPainterNaN, NaNSourceUnderWhiteWritesNaNOnRealTargets )
{
   const Image source = ImageOfReal<pcl::FloatPixelTraits>( 3, 3, ColorSpace::Gray, nanFloat );
   const BrushSettings brush = InstallCentreWeight( 0.5f, 0.5f, white );
   Image target = ImageOfReal<pcl::FloatPixelTraits>( 3, 3, ColorSpace::Gray, 0.3 );
   PaintDabDirect( target, source, brush, At( 1, 1 ) );
   EXPECT_TRUE( std::isnan( std::as_const( target )( 1, 1 ) ) );
   // A complex target blends its magnitude; a NaN result goes to the real part, with the imaginary
   // part set to 0.
   pcl::ComplexImage complexTarget = ImageOfReal<pcl::ComplexPixelTraits>( 3, 3, ColorSpace::Gray, 0.3 );
   PaintDabDirect( complexTarget, source, brush, At( 1, 1 ) );
   EXPECT_TRUE( std::isnan( std::as_const( complexTarget )( 1, 1 ).re ) );
   EXPECT_EQ( std::as_const( complexTarget )( 1, 1 ).im, 0.0f );
}

// On an integer target a NaN white blend keeps the current sample.
template <class P>
void ExpectNaNSourceKeepsIntegerSample()
{
   const Image source = ImageOfReal<pcl::FloatPixelTraits>( 3, 3, ColorSpace::Gray, nanFloat );
   pcl::GenericImage<P> target = ImageOfReal<P>( 3, 3, ColorSpace::Gray, 0.0 );
   // 77 is a raw integer sample, set directly rather than through the real-to-sample conversion.
   target( 1, 1 ) = typename P::sample( 77 );
   PaintDabDirect( target, source, InstallCentreWeight( 0.5f, 0.5f, white ), At( 1, 1 ) );
   EXPECT_EQ( std::as_const( target )( 1, 1 ), typename P::sample( 77 ) );
}

TEST( DirectPainterNaN, NaNSourceUnderWhiteKeepsIntegerSamples )
{
   ExpectNaNSourceKeepsIntegerSample<pcl::UInt8PixelTraits>();
   ExpectNaNSourceKeepsIntegerSample<pcl::UInt16PixelTraits>();
   ExpectNaNSourceKeepsIntegerSample<pcl::UInt32PixelTraits>();

   // A complex source whose magnitude is NaN likewise.
   pcl::ComplexImage complexSource = ImageOfReal<pcl::ComplexPixelTraits>( 3, 3, ColorSpace::Gray, 0.0 );
   // An imaginary part of NaN makes the magnitude NaN, although the real part is 0.
   complexSource.Fill( { 0.0f, nanFloat } );
   UInt16Image target = ImageOfReal<pcl::UInt16PixelTraits>( 3, 3, ColorSpace::Gray, 0.25 );
   PaintDabDirect( target, complexSource, InstallCentreWeight( 0.5f, 0.5f, white ), At( 1, 1 ) );
   // Under white the 16-bit target keeps the sample it held.
   EXPECT_EQ( std::as_const( target )( 1, 1 ), RealToSample<pcl::UInt16PixelTraits>( 0.25 ) );
}

TEST( DirectPainterNaN, NaNSourceUnderBlackGivesZeroOrANegativeCurrent )
{
   const Image source = ImageOfReal<pcl::FloatPixelTraits>( 3, 3, ColorSpace::Gray, nanFloat );
   const BrushSettings brush = InstallCentreWeight( 0.5f, 0.5f, black );
   Image target = ImageOfReal<pcl::FloatPixelTraits>( 3, 3, ColorSpace::Gray, 0.3 );
   target( 0, 0 ) = -0.25f;
   // Both dabs read NaN from the source; black then gives 0, or keeps a current value that is
   // already negative.
   PaintDabDirect( target, source, brush, At( 1, 1 ) );
   PaintDabDirect( target, source, brush, At( 0, 0 ) );
   EXPECT_EQ( std::as_const( target )( 1, 1 ), 0.0f );
   EXPECT_EQ( std::as_const( target )( 0, 0 ), -0.25f );
   // An 8-bit target at 0.5 gets 0 the same way.
   UInt8Image integerTarget = ImageOfReal<pcl::UInt8PixelTraits>( 3, 3, ColorSpace::Gray, 0.5 );
   PaintDabDirect( integerTarget, source, brush, At( 1, 1 ) );
   EXPECT_EQ( std::as_const( integerTarget )( 1, 1 ), 0 );
}

// ---- Complex targets --------------------------------------------------------

TEST( DirectPainterComplexTarget, BlendsTheMagnitudeAndDropsTheImaginaryPart )
{
   const Image source = ImageOfReal<pcl::FloatPixelTraits>( 3, 3, ColorSpace::Gray, 0.5 );
   pcl::ComplexImage target = ImageOfReal<pcl::ComplexPixelTraits>( 3, 3, ColorSpace::Gray, 0.0 );
   // Magnitude 0.5 with no real part.
   target.Fill( { 0.0f, 0.5f } );
   // Softness 1, w 0.5, s 0.5: v = 0.5·0.5 + 0.5 = 0.75, above the magnitude 0.5, written as a
   // real value with a +0 imaginary part.
   PaintDabDirect( target, source, InstallCentreWeight( 0.5f, 1.0f, white ), At( 1, 1 ) );
   EXPECT_EQ( std::as_const( target )( 1, 1 ).re, 0.75f );
   EXPECT_EQ( std::as_const( target )( 1, 1 ).im, 0.0f );
   EXPECT_FALSE( std::signbit( std::as_const( target )( 1, 1 ).im ) );
   // Weight 0 leaves the whole complex sample, imaginary part included.
   EXPECT_EQ( std::as_const( target )( 0, 1 ).im, 0.5f );  // weight 0: both parts stay

   pcl::DComplexImage brighter = ImageOfReal<pcl::DComplexPixelTraits>( 3, 3, ColorSpace::Gray, 0.0 );
   // Magnitude 0.95, held entirely in a negative imaginary part.
   brighter.Fill( { 0.0, -0.95 } );
   const DImage dark = ImageOfReal<pcl::DoublePixelTraits>( 3, 3, ColorSpace::Gray, 0.0 );
   // v = 0.9·0 + 0.1 = 0.1 is below 0.95, so white keeps the magnitude, yet the sample is still
   // rewritten as 0.95 + 0i.
   PaintDabDirect( brighter, dark, InstallCentreWeight( 0.1f, 1.0f, white ), At( 1, 1 ) );
   EXPECT_EQ( std::as_const( brighter )( 1, 1 ).re, 0.95 );
   EXPECT_EQ( std::as_const( brighter )( 1, 1 ).im, 0.0 );
}

TEST( DirectPainterComplexTarget, FullStrengthIsRealWithZeroImaginaryPart )
{
   pcl::ComplexImage target = ImageOfReal<pcl::ComplexPixelTraits>( 3, 3, ColorSpace::Gray, 0.0 );
   target.Fill( { 0.25f, -0.5f } );
   // Target and source are one image; full strength writes a real value with a +0 imaginary part.
   PaintDabDirect( target, target, InstallCentreWeight( 1.0f, 0.5f, white ), At( 1, 1 ) );
   EXPECT_EQ( double( std::as_const( target )( 1, 1 ).re ), 0.999989986419677734375 );
   EXPECT_FALSE( std::signbit( std::as_const( target )( 1, 1 ).im ) );
   EXPECT_EQ( std::as_const( target )( 1, 1 ).im, 0.0f );
   // Black at full strength writes complex zero over the white just painted.
   PaintDabDirect( target, target, InstallCentreWeight( 1.0f, 0.5f, black ), At( 1, 1 ) );
   EXPECT_EQ( std::as_const( target )( 1, 1 ), ( pcl::Complex<float>{ 0.0f, 0.0f } ) );
}

// ---- Failures and the status monitor ----------------------------------------

class AbortingCallback : public pcl::StatusCallback
{
public:
   // Returning true from Updated asks the monitor to abort, which the test below expects to
   // surface as pcl::ProcessAborted.
   bool Updated( const pcl::StatusMonitor& ) override { return true; }
};

TEST( DirectPainterMonitor, AbortComesAfterTheDabIsPainted )
{
   Image target = ImageOfReal<pcl::FloatPixelTraits>( 5, 5, ColorSpace::Gray, 0.0 );
   AbortingCallback callback;
   target.Status().SetCallback( &callback );
   // A total of one step, so the dab's single step is the one that hits the callback.
   target.Status().Initialize( "Painting", 1 );
   const Image source = DeepCopy( target );
   // Radius 2, softness 0.5 and opacity 1 give a full-strength centre.
   EXPECT_THROW( PaintDabDirect( target, source, Brush( 2, 0.5f, 1.0f, white ), At( 2, 2 ) ), pcl::ProcessAborted );
   // The centre holds the full-strength value although the call threw, so all painting comes
   // before the step.
   EXPECT_EQ( double( std::as_const( target )( 2, 2 ) ), 0.9999899864196777 );
   // (0, 2) lies at offset −2, on the rim, and was blended too before the abort.
   EXPECT_GT( std::as_const( target )( 0, 2 ), 0.0f );
   // The monitor counts the one step that triggered the abort.
   EXPECT_EQ( target.Status().Count(), 1u );
}

} // namespace
