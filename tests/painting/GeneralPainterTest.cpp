/*
 * Exercises the general dab painter, PaintDabGeneral, by painting one dab on small synthetic
 * images and comparing samples exactly, through table-driven and typed gtest cases. Geometry cases
 * check how scale factors set the dab radius and centre, with ties going to even. Blend cases
 * check ((1 − m) × cur) + (v × m) on real, complex and unsigned integer targets. Later groups
 * cover channels, clipping, per-sample masks, copy-on-write, the progress count and when a dab is
 * handed to the direct painter. Several tests read the shared cache globals s_brushKernel and
 * s_brushKernelSettings after painting, so they rely on a dab refreshing that cache even when it
 * lies wholly outside.
 */
#include "painting/GeneralPainter.h"

#include "GeneralPainterTestImages.h"
#include "support/SampleTypeList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

using namespace generaltest;
using namespace test;
using pcl::ColorSpace;

namespace
{

// A quiet NaN used as a scale factor; the geometry and hand-over cases expect the painter to treat
// it as a factor of 1.
const double nan = std::numeric_limits<double>::quiet_NaN();

// One general-path dab whose source is the target itself (the general path
// never reads it).
template <class T, class M>
void Paint( pcl::GenericImage<T>& target, const pcl::GenericImage<M>& mask, bool inverted, const BrushSettings& brush,
            const SequenceEntry& position, const DabScale& scale )
{
   // The target is also passed as the source, so the source sample type is T, and the offset keeps
   // its default; a hand-over test further down checks that neither changes a general-path result.
   PaintDabGeneral<T, T, M>( target, target, mask, inverted, brush, position, DabOffset(), scale );
}

template <class T>
void PaintUnmasked( pcl::GenericImage<T>& target, const BrushSettings& brush, const SequenceEntry& position,
                    const DabScale& scale )
{
   // An empty, default-constructed image of T is the mask, which the painter takes as no mask at
   // all; inverted is false but has nothing to invert.
   Paint( target, pcl::GenericImage<T>(), false, brush, position, scale );
}

// ---------------------------------------------------------------------------
// Geometry

struct GeometryCase
{
   // Label shown by SCOPED_TRACE when a case fails.
   const char* name;
   // Brush size before scaling; the expected radius is this size times the larger of the two
   // factors.
   int32_t size;
   // Horizontal and vertical factors; each is passed twice to Scale, and a NaN counts as 1.
   double sx, sy;
   // Dab position before scaling.
   int32_t x, y;
   // Expected radius and centre after scaling and rounding.
   int32_t radius, cx, cy;
};

TEST( GeneralPainterGeometry, RadiusAndCentreRoundToNearestWithTiesToEven )
{
   // Worked rows: 5 × 0.5 = 2.5 rounds to 2, 7 × 0.5 = 3.5 to 4 and 75 × 0.5 = 37.5 to 38, each to
   // the even neighbour. The size-10 rows use the larger factor, so 0.5 over 0.25 gives 5 and 2.0
   // gives 20. On positions, −3 × 0.5 = −1.5 goes to −2 and 101 × 1.5 = 151.5 goes to 152.
   const GeometryCase cases[] = {
      { "size 5 at 0.5", 5, 0.5, 0.5, 0, 0, 2, 0, 0 },
      { "size 75 at 0.5", 75, 0.5, 0.5, 0, 0, 38, 0, 0 },
      { "size 7 at 0.5", 7, 0.5, 0.5, 0, 0, 4, 0, 0 },
      { "size 10 at 0.25 and 0.5", 10, 0.25, 0.5, 0, 0, 5, 0, 0 },
      { "larger factor scales the radius", 10, 0.5, 2.0, 5, 5, 20, 2, 10 },
      { "size 3 at 0.5 and 1", 3, 0.5, 1.0, 7, -3, 3, 4, -3 },
      { "x 5 at 0.5", 1, 0.5, 0.5, 5, 7, 0, 2, 4 },
      { "x -3 at 0.5", 4, 0.5, 0.5, -3, -3, 2, -2, -2 },
      { "x 101 at 1.5", 4, 1.5, 1.5, 101, 101, 6, 152, 152 },
      { "unit factors keep size and centre", 75, 1.0, 1.0, 12, 34, 75, 12, 34 },
      { "a NaN factor counts as 1", 10, nan, 2.0, 7, 7, 20, 7, 14 },
      { "both NaN", 10, nan, nan, 7, 7, 10, 7, 7 },
   };
   for ( const GeometryCase& c : cases )
   {
      SCOPED_TRACE( c.name );
      // The same factor pair fills all four Scale arguments, so only the horizontal and vertical
      // factors vary from case to case.
      const DabGeometry g = ScaleDabGeometry( c.size, At( c.x, c.y ), Scale( c.sx, c.sy, c.sx, c.sy ) );
      EXPECT_EQ( g.radius, c.radius );
      EXPECT_EQ( g.x, c.cx );
      EXPECT_EQ( g.y, c.cy );
   }
}

// The painted pixels of a hard white dab on black lie symmetrically about
// the dab centre, and the kernel cache holds the scaled radius.
TEST( GeneralPainterGeometry, APaintedDabSitsAtTheScaledCentreWithTheScaledRadius )
{
   // Tall enough for the centre y 50 × 2 = 100 plus the radius 10 × 2 = 20, and wide enough for x
   // 101 × 0.5 = 50.5, which rounds to 50.
   auto target = ImageOfReal<pcl::FloatPixelTraits>( 160, 240, ColorSpace::Gray, 0.0 );
   PaintUnmasked( target, HardBrush( 10, 1.0f, 1 ), At( 101, 50 ), Scale( 0.5, 2.0, 0.5, 2.0 ) );

   // The radius follows the larger factor, 2.0, not the horizontal 0.5.
   EXPECT_EQ( s_brushKernelSettings.size, 20 );
   // Bounding box of the non-zero pixels; left and top start past the image and right and bottom
   // at −1, so the first painted pixel replaces all four.
   int left = target.Width(), right = -1, top = target.Height(), bottom = -1;
   for ( int y = 0; y < target.Height(); ++y )
      for ( int x = 0; x < target.Width(); ++x )
         if ( target( x, y ) != 0.0f )
         {
            left = std::min( left, x );
            right = std::max( right, x );
            top = std::min( top, y );
            bottom = std::max( bottom, y );
         }
   // At least one pixel must be painted, or the symmetry checks below would only compare the
   // starting values.
   ASSERT_GE( right, 0 );
   EXPECT_EQ( left + right, 2 * 50 );   // 101 × 0.5 = 50.5 goes to 50
   // Vertical symmetry about y 100, the rounded 50 × 2.
   EXPECT_EQ( top + bottom, 2 * 100 );
   // The reach to the right is at most the radius 20 and more than 15, which rules out a radius of
   // 10 or one taken from the 0.5 factor.
   EXPECT_LE( right - 50, 20 );
   EXPECT_GT( right - 50, 15 );
}

// ---------------------------------------------------------------------------
// Blend on real targets

struct BlendCase
{
   const char* name;
   double cur;
   float opacity;  // the kernel weight w of every pixel inside a hard dab
   uint32_t color;
   // Empty for no mask; otherwise every mask sample holds this float value.
   std::optional<float> mask;
   // Whether the mask is read inverted, which makes its weight 1 − value.
   bool inverted;
   // Expected centre sample; every value in the table is a short binary fraction, so EXPECT_EQ
   // compares without tolerance.
   double expected;
};

// Worked rows: cur 0.25 and w 0.5 give v = 0.5 × 0.25 + 0.5 = 0.625 for white and 0.125 for black.
// Under m 0.5, white gives 0.5 × 0.25 + 0.5 × 0.625 = 0.4375. An inverted mask of 2 weighs m = −1,
// giving 2 × 0.25 − 0.625 = −0.125.
const BlendCase realBlendCases[] = {
   { "white", 0.25, 0.5f, 1, {}, false, 0.625 },
   { "black", 0.25, 0.5f, 0, {}, false, 0.125 },
   { "white under m 0.5", 0.25, 0.5f, 1, 0.5f, false, 0.4375 },
   { "black under m 0.5", 0.25, 0.5f, 0, 0.5f, false, 0.1875 },
   { "white above 1 is not clamped", 2.0, 0.5f, 1, {}, false, 1.5 },
   { "black above 1 is not clamped", 2.0, 0.5f, 0, {}, false, 1.0 },
   { "full weight white", 0.3, 1.0f, 1, {}, false, 1.0 },
   { "full weight black", 0.3, 1.0f, 0, {}, false, 0.0 },
   { "mask 0.25", 0.0, 1.0f, 1, 0.25f, false, 0.25 },
   { "mask 0.25 inverted", 0.0, 1.0f, 1, 0.25f, true, 0.75 },
   { "mask 1", 0.25, 0.5f, 1, 1.0f, false, 0.625 },
   { "mask 2 gives 2p - cur", 0.25, 0.5f, 1, 2.0f, false, 1.0 },
   { "mask -0.5 gives 1.5 cur - 0.5 p", 0.25, 0.5f, 1, -0.5f, false, 0.0625 },
   { "mask 2 inverted weighs -1", 0.25, 0.5f, 1, 2.0f, true, -0.125 },
   { "mask 0 is skipped", 0.25, 0.5f, 1, 0.0f, false, 0.25 },
   { "mask 1 inverted is skipped", 0.25, 0.5f, 1, 1.0f, true, 0.25 },
   { "mask 0 inverted paints fully", 0.25, 0.5f, 1, 0.0f, true, 0.625 },
};

// TypedSuite supplies the fixture; TYPED_TEST_SUITE below runs each TYPED_TEST of this suite once
// for float and once for double samples.
template <class T>
using GeneralPainterOnReal = test::TypedSuite<T>;
using RealTypes = ::testing::Types<pcl::FloatPixelTraits, pcl::DoublePixelTraits>;
TYPED_TEST_SUITE( GeneralPainterOnReal, RealTypes );

TYPED_TEST( GeneralPainterOnReal, BlendsTowardTheBrushAndMixesByTheMask )
{
   using T = TypeParam;
   for ( const BlendCase& c : realBlendCases )
   {
      SCOPED_TRACE( c.name );
      // A 5 × 5 grey image under a hard dab of size 2 centred at (2, 2); only the centre sample is
      // checked.
      auto target = ImageOfReal<T>( 5, 5, ColorSpace::Gray, c.cur );
      const BrushSettings brush = HardBrush( 2, c.opacity, c.color );
      if ( c.mask )
      {
         // A float mask holding one value everywhere; the default DabScale is enough here because
         // a mask already keeps the dab on the general path.
         const auto mask = FilledImage<pcl::FloatPixelTraits>( 5, 5, ColorSpace::Gray, *c.mask );
         Paint( target, mask, c.inverted, brush, At( 2, 2 ), DabScale() );
      }
      else
      {
         // Without a mask the default DabScale would be handed to the direct painter, as the
         // hand-over tests show, so UnscaledGeneral is used to stay on the path under test.
         PaintUnmasked( target, brush, At( 2, 2 ), UnscaledGeneral() );
      }
      EXPECT_EQ( double( target( 2, 2 ) ), c.expected );
   }
}

// ---------------------------------------------------------------------------
// Complex targets

struct ComplexCase
{
   const char* name;
   // Starting target sample; the painter blends its magnitude.
   pcl::Complex<double> cur;
   float opacity;
   uint32_t color;
   std::optional<float> mask;
   bool inverted;
   // Expected result; its imaginary part is 0 wherever the sample is painted.
   pcl::Complex<double> expected;
};

template <class T>
using GeneralPainterOnComplex = test::TypedSuite<T>;
using ComplexTypes = ::testing::Types<pcl::ComplexPixelTraits, pcl::DComplexPixelTraits>;
TYPED_TEST_SUITE( GeneralPainterOnComplex, ComplexTypes );

TYPED_TEST( GeneralPainterOnComplex, BlendsTheMagnitudeAndDropsThePhase )
{
   using T = TypeParam;
   using C = typename T::component;
   // Worked rows for 3 + 4i, magnitude 5, at w 0.5: white gives 0.5 × 5 + 0.5 = 3 and black gives
   // 2.5. Mask 0.25 gives 0.75 × 5 + 0.25 × 3 = 4.5, and the inverted mask (m 0.75) gives 0.25 × 5
   // + 0.75 × 3 = 3.5.
   const ComplexCase cases[] = {
      { "3 + 4i white", { 3, 4 }, 0.5f, 1, {}, false, { 3, 0 } },
      { "3 + 4i black", { 3, 4 }, 0.5f, 0, {}, false, { 2.5, 0 } },
      { "3 + 4i under mask 0.25", { 3, 4 }, 0.5f, 1, 0.25f, false, { 4.5, 0 } },
      { "3 + 4i under inverted mask 0.25", { 3, 4 }, 0.5f, 1, 0.25f, true, { 3.5, 0 } },
      { "0 - 0.5i counts as 0.5", { 0, -0.5 }, 0.5f, 1, {}, false, { 0.75, 0 } },
      { "-0.25 + 0i counts as 0.25", { -0.25, 0 }, 0.5f, 1, {}, false, { 0.625, 0 } },
      { "full weight white", { 3, 4 }, 1.0f, 1, {}, false, { 1, 0 } },
      { "full weight black", { 3, 4 }, 1.0f, 0, {}, false, { 0, 0 } },
      { "skipped by the mask, imaginary part kept", { 3, 4 }, 0.5f, 1, 0.0f, false, { 3, 4 } },
   };
   for ( const ComplexCase& c : cases )
   {
      SCOPED_TRACE( c.name );
      // Both parts are converted to the component type C of the traits under test before filling.
      auto target = FilledImage<T>( 5, 5, ColorSpace::Gray, { C( c.cur.re ), C( c.cur.im ) } );
      const BrushSettings brush = HardBrush( 2, c.opacity, c.color );
      if ( c.mask )
         Paint( target, FilledImage<pcl::FloatPixelTraits>( 5, 5, ColorSpace::Gray, *c.mask ), c.inverted, brush,
                At( 2, 2 ), DabScale() );
      else
         PaintUnmasked( target, brush, At( 2, 2 ), UnscaledGeneral() );
      EXPECT_EQ( double( target( 2, 2 ).re ), c.expected.re );
      EXPECT_EQ( double( target( 2, 2 ).im ), c.expected.im );
      // A painted imaginary part must be +0, not −0, which EXPECT_EQ alone cannot tell apart.
      EXPECT_FALSE( std::signbit( target( 2, 2 ).im ) );
   }
}

TYPED_TEST( GeneralPainterOnComplex, AnInvertedUnitImaginaryMaskWeighsZeroButStillWritesTheMagnitude )
{
   using T = TypeParam;
   // Magnitude 5.
   auto target = FilledImage<T>( 5, 5, ColorSpace::Gray, { 3, 4 } );
   // The mask sample 0 + 1i is not skipped when inverted, yet its weight is zero, so the result
   // keeps the magnitude 5 and loses the phase.
   const auto mask = FilledImage<pcl::ComplexPixelTraits>( 5, 5, ColorSpace::Gray, { 0, 1 } );
   Paint( target, mask, true, HardBrush( 2, 0.5f, 1 ), At( 2, 2 ), DabScale() );
   EXPECT_EQ( double( target( 2, 2 ).re ), 5.0 );
   EXPECT_EQ( double( target( 2, 2 ).im ), 0.0 );
   // (0, 0) lies outside the weights of the size-2 hard dab, so its imaginary part 4 is kept.
   EXPECT_EQ( double( target( 0, 0 ).im ), 4.0 );
}

TEST( GeneralPainterOnComplex32, ResultsAreRoundedToTheNearestFloat )
{
   auto target = FilledImage<pcl::ComplexPixelTraits>( 5, 5, ColorSpace::Gray, { 0.1f, 0 } );
   PaintUnmasked( target, HardBrush( 2, 0.3f, 1 ), At( 2, 2 ), UnscaledGeneral() );
   // The expectation blends in double from the float inputs 0.1f and 0.3f and rounds once to
   // float, which the stored real part must match exactly.
   const double w = double( 0.3f );
   EXPECT_EQ( target( 2, 2 ).re, float( ( ( 1.0 - w ) * double( 0.1f ) ) + w ) );
}

// ---------------------------------------------------------------------------
// Integer targets

struct IntegerCase
{
   // Brush colour: 1 is white, 0 black.
   uint32_t color;
   // Starting sample and expected result, both in sample units of the target type.
   uint64_t in;
   uint64_t out;
};

// Specialised per integer traits type, with cases where the blend lands exactly on a half.
template <class T>
struct IntegerTies;

// With w = 0.5 exactly: white gives (in + max)/2, black in/2, ties to even.
template <>
struct IntegerTies<pcl::UInt8PixelTraits>
{
   static std::vector<IntegerCase> Cases()
   {
      // White from 0 gives 127.5 → 128, from 2 gives 128.5 → 128 and from 4 gives 129.5 → 130;
      // black halves 3 to 1.5 → 2 and 5 to 2.5 → 2.
      return { { 1, 0, 128 }, { 1, 2, 128 }, { 1, 4, 130 }, { 1, 254, 254 }, { 1, 255, 255 },
               { 0, 1, 0 },   { 0, 3, 2 },   { 0, 5, 2 },   { 0, 255, 128 }, { 0, 0, 0 } };
   }
};

template <>
struct IntegerTies<pcl::UInt16PixelTraits>
{
   static std::vector<IntegerCase> Cases()
   {
      // White from 2 gives (2 + 65535) / 2 = 32768.5, which goes down to the even 32768; black
      // from 65535 gives 32767.5 → 32768.
      return { { 1, 0, 32768 }, { 1, 1, 32768 }, { 1, 2, 32768 }, { 1, 65535, 65535 },
               { 0, 1, 0 },     { 0, 3, 2 },     { 0, 5, 2 },     { 0, 65535, 32768 }, { 0, 0, 0 } };
   }
};

template <>
struct IntegerTies<pcl::UInt32PixelTraits>
{
   static std::vector<IntegerCase> Cases()
   {
      // White from 2147483648 gives (2147483648 + 4294967295) / 2 = 3221225471.5 → 3221225472;
      // black from 4294967295 gives 2147483647.5 → 2147483648.
      return { { 1, 0, 2147483648u },          { 1, 2, 2147483648u },          { 1, 4, 2147483650u },
               { 1, 2147483648u, 3221225472u }, { 1, 4294967295u, 4294967295u }, { 0, 1, 0 },
               { 0, 3, 2 },                     { 0, 5, 2 },                    { 0, 4294967295u, 2147483648u },
               { 0, 2147483648u, 1073741824u }, { 0, 0, 0 } };
   }
};

template <class T>
using GeneralPainterOnInteger = test::TypedSuite<T>;
using IntegerTypes = ::testing::Types<pcl::UInt8PixelTraits, pcl::UInt16PixelTraits, pcl::UInt32PixelTraits>;
TYPED_TEST_SUITE( GeneralPainterOnInteger, IntegerTypes );

// Three routes with a mask weight of 1 or none: scaled without a mask, an
// 8-bit mask of 255 and an inverted 8-bit mask of 0, all at unit scale.
TYPED_TEST( GeneralPainterOnInteger, TiesGoToEvenOnEveryRoute )
{
   using T = TypeParam;
   using sample = typename T::sample;
   // An 8-bit mask of 255 weighs 1, and one of 0 read inverted also weighs 1, so all three routes
   // should give the unmasked blend.
   const auto full = FilledImage<pcl::UInt8PixelTraits>( 5, 5, ColorSpace::RGB, 255 );
   const auto none = FilledImage<pcl::UInt8PixelTraits>( 5, 5, ColorSpace::RGB, 0 );
   for ( const IntegerCase& c : IntegerTies<T>::Cases() )
   {
      SCOPED_TRACE( std::to_string( c.color ) + ": " + std::to_string( c.in ) );
      const BrushSettings brush = HardBrush( 2, 0.5f, c.color );
      auto scaled = FilledImage<T>( 5, 5, ColorSpace::RGB, sample( c.in ) );
      // Each copy is made unique before painting, so the three routes start from the same samples
      // without sharing pixel data.
      auto masked = scaled;
      masked.EnsureUnique();
      auto inverted = masked;
      inverted.EnsureUnique();
      PaintUnmasked( scaled, brush, At( 2, 2 ), UnscaledGeneral() );
      Paint( masked, full, false, brush, At( 2, 2 ), DabScale() );
      Paint( inverted, none, true, brush, At( 2, 2 ), DabScale() );
      // All three colour channels of the centre pixel are checked.
      for ( int j = 0; j < 3; ++j )
      {
         EXPECT_EQ( uint64_t( scaled( 2, 2, j ) ), c.out );
         EXPECT_EQ( uint64_t( masked( 2, 2, j ) ), c.out );
         EXPECT_EQ( uint64_t( inverted( 2, 2, j ) ), c.out );
      }
   }
}

template <class T>
uint64_t Maximum()
{
   // The largest sample value of T, widened so that it compares with the 64-bit expected counts.
   return uint64_t( T::maxSampleValue );
}

// The direct painter's full strength is 0.99999 of the maximum; the general
// path writes the maximum itself where w = 1.
TYPED_TEST( GeneralPainterOnInteger, FullWeightIsTheMaximumOnTheGeneralPathOnly )
{
   using T = TypeParam;
   // The direct painter's white at 0.99999 of the maximum, rounded: 255 × 0.99999 ≈ 254.997 → 255,
   // 65535 × 0.99999 ≈ 65534.34 → 65534 and 4294967295 × 0.99999 ≈ 4294924345.33 → 4294924345.
   const uint64_t directWhite = std::is_same_v<T, pcl::UInt8PixelTraits>    ? 255u
                                : std::is_same_v<T, pcl::UInt16PixelTraits> ? 65534u
                                                                            : 4294924345u;
   for ( const uint32_t color : { 1u, 0u } )
   {
      SCOPED_TRACE( color );
      const BrushSettings brush = HardBrush( 3, 1.0f, color );
      auto direct = ImageOfReal<T>( 7, 7, ColorSpace::Gray, 0.5 );
      auto general = ImageOfReal<T>( 7, 7, ColorSpace::Gray, 0.5 );
      // No mask and the default scale, so this dab is handed to the direct painter.
      PaintUnmasked( direct, brush, At( 3, 3 ), DabScale() );
      // The same dab kept on the general path.
      PaintUnmasked( general, brush, At( 3, 3 ), UnscaledGeneral() );
      EXPECT_EQ( uint64_t( direct( 3, 3 ) ), color ? directWhite : 0u );
      EXPECT_EQ( uint64_t( general( 3, 3 ) ), color ? Maximum<T>() : 0u );
   }
}

// Results beyond [0, 1] (float masks outside [0, 1]) store the nearest of 0
// and the maximum, never the low bits of the rounded product.
TYPED_TEST( GeneralPainterOnInteger, ResultsOutsideTheRangeAreClamped )
{
   using T = TypeParam;
   struct Case
   {
      const char* name;
      float mask;
      bool inverted;
      uint64_t expected;
   };
   // cur 0.2, white, w = 1 (p = 1): m = 2 gives 1.8, m = -0.5 gives -0.2.
   const Case cases[] = {
      { "mask 2", 2.0f, false, Maximum<T>() },
      { "mask -0.5", -0.5f, false, 0 },
      { "inverted mask -1 (m 2)", -1.0f, true, Maximum<T>() },
      { "inverted mask 1.5 (m -0.5)", 1.5f, true, 0 },
   };
   for ( const Case& c : cases )
   {
      SCOPED_TRACE( c.name );
      // The target starts at about 0.2 of the maximum; each case lands outside [0, 1], so the
      // exact stored start does not change the clamped result.
      auto target = ImageOfReal<T>( 5, 5, ColorSpace::Gray, 0.2 );
      Paint( target, FilledImage<pcl::FloatPixelTraits>( 5, 5, ColorSpace::Gray, c.mask ), c.inverted,
             HardBrush( 2, 1.0f, 1 ), At( 2, 2 ), DabScale() );
      EXPECT_EQ( uint64_t( target( 2, 2 ) ), c.expected );
   }
}

TEST( GeneralPainterOnUInt8, AnEightBitMaskOf51WeighsOneFifth )
{
   auto target = FilledImage<pcl::UInt8PixelTraits>( 5, 5, ColorSpace::Gray, 200 );
   const auto mask = FilledImage<pcl::UInt8PixelTraits>( 5, 5, ColorSpace::Gray, 51 );
   // m = 51 / 255 = 0.2, and black at w 0.25 gives v = 0.75 × 200 = 150, so the centre becomes 0.8
   // × 200 + 0.2 × 150 = 190 in sample units.
   Paint( target, mask, false, HardBrush( 2, 0.25f, 0 ), At( 2, 2 ), DabScale() );
   EXPECT_EQ( target( 2, 2 ), 190 );
}

// ---------------------------------------------------------------------------
// Channels, window and radius

TEST( GeneralPainterChannels, ColourMaskWeightsChannelByChannelAndAlphaIsNeverTouched )
{
   // RGB with one alpha channel, index 3, all at 0.25.
   auto target = ImageOfReal<pcl::FloatPixelTraits>( 5, 5, ColorSpace::RGB, 0.25, 1 );
   auto mask = FilledImage<pcl::FloatPixelTraits>( 5, 5, ColorSpace::RGB, 0.0f, 1 );
   // Mask channels are set one by one: 0 to 1, 1 left at 0, 2 to 0.5 and the mask's alpha, 3, to
   // 1, so a painted target alpha would show.
   std::fill_n( mask.PixelData( 0 ), mask.NumberOfPixels(), 1.0f );
   std::fill_n( mask.PixelData( 2 ), mask.NumberOfPixels(), 0.5f );
   std::fill_n( mask.PixelData( 3 ), mask.NumberOfPixels(), 1.0f );
   Paint( target, mask, false, HardBrush( 2, 1.0f, 1 ), At( 2, 2 ), DabScale() );
   EXPECT_EQ( target( 2, 2, 0 ), 1.0f );
   EXPECT_EQ( target( 2, 2, 1 ), 0.25f );   // mask channel 1 is 0: skipped
   EXPECT_EQ( target( 2, 2, 2 ), 0.625f );  // 0.5 × 0.25 + 0.5 × 1
   EXPECT_EQ( target( 2, 2, 3 ), 0.25f );   // alpha
}

TEST( GeneralPainterChannels, GreyMaskWeightsEveryChannelAndColourMaskWeightsAGreyTargetByItsFirst )
{
   auto rgb = ImageOfReal<pcl::DoublePixelTraits>( 5, 5, ColorSpace::RGB, 0.25, 1 );
   // A grey 8-bit mask with an alpha channel weighs all three colour channels alike by its one
   // colour channel, 51 / 255.
   Paint( rgb, FilledImage<pcl::UInt8PixelTraits>( 5, 5, ColorSpace::Gray, 51, 1 ), false, HardBrush( 2, 0.5f, 1 ),
          At( 2, 2 ), DabScale() );
   const double m = 51 / 255.0;
   // White at w 0.5 gives v = 0.5 × 0.25 + 0.5 = 0.625, mixed with cur by m.
   const double expectedRgb = ( ( 1.0 - m ) * 0.25 ) + ( 0.625 * m );
   for ( int j = 0; j < 3; ++j )
      EXPECT_EQ( rgb( 2, 2, j ), expectedRgb ) << j;
   EXPECT_EQ( rgb( 2, 2, 3 ), 0.25 );

   auto grey = ImageOfReal<pcl::DoublePixelTraits>( 5, 5, ColorSpace::Gray, 0.25, 1 );
   // Only channel 0 of the colour mask is set, to 0.5; the grey target reads that channel alone,
   // giving 0.5 × 0.25 + 0.5 × 0.625 = 0.4375.
   auto colourMask = FilledImage<pcl::FloatPixelTraits>( 5, 5, ColorSpace::RGB, 0.0f );
   std::fill_n( colourMask.PixelData( 0 ), colourMask.NumberOfPixels(), 0.5f );
   Paint( grey, colourMask, false, HardBrush( 2, 0.5f, 1 ), At( 2, 2 ), DabScale() );
   EXPECT_EQ( grey( 2, 2, 0 ), 0.4375 );
   // Channel 1 of the grey target is its alpha and stays 0.25.
   EXPECT_EQ( grey( 2, 2, 1 ), 0.25 );
}

TEST( GeneralPainterWindow, ADabPartlyOutsideKeepsTheWeightsOfTheWholeDab )
{
   // The dab at (0, 0) in a 10 × 10 image keeps only its lower-right quarter, while the same dab
   // at (8, 8) in a 20 × 20 image lies wholly inside; equal overlapping pixels show that the
   // clipped dab is not renormalised.
   const BrushSettings brush{ 6, 0.5f, 0.8f, 1 };
   auto corner = ImageOfReal<pcl::FloatPixelTraits>( 10, 10, ColorSpace::Gray, 0.25 );
   auto inside = ImageOfReal<pcl::FloatPixelTraits>( 20, 20, ColorSpace::Gray, 0.25 );
   PaintUnmasked( corner, brush, At( 0, 0 ), UnscaledGeneral() );
   PaintUnmasked( inside, brush, At( 8, 8 ), UnscaledGeneral() );
   for ( int y = 0; y < 10; ++y )
      for ( int x = 0; x < 10; ++x )
         ASSERT_EQ( corner( x, y ), inside( x + 8, y + 8 ) ) << x << "," << y;
   // The corner pixel is the dab centre, so it must really be painted.
   EXPECT_NE( corner( 0, 0 ), 0.25f );
}

TEST( GeneralPainterWindow, AMaskSmallerThanTheTargetIsReadOnlyWhereItHasPixels )
{
   auto target = ImageOfReal<pcl::FloatPixelTraits>( 6, 6, ColorSpace::Gray, 0.0 );
   // 3 wide and 4 tall against a 6 × 6 target; the hard size-12 dab at (3, 3) covers the whole
   // target, so only the mask's extent limits the painting.
   const auto mask = FilledImage<pcl::FloatPixelTraits>( 3, 4, ColorSpace::Gray, 1.0f );
   Paint( target, mask, false, HardBrush( 12, 1.0f, 1 ), At( 3, 3 ), DabScale() );
   for ( int y = 0; y < 6; ++y )
      for ( int x = 0; x < 6; ++x )
         EXPECT_EQ( target( x, y ), x < 3 && y < 4 ? 1.0f : 0.0f ) << x << "," << y;
}

struct RadiusZeroCase
{
   const char* name;
   int32_t size;
   // The default DabScale is used only together with a mask.
   DabScale scale;
   SequenceEntry position;
   // Whether a mask of 1 everywhere is used.
   bool masked;
};

// A radius of 0 paints the centre pixel with the opacity as its weight.
TEST( GeneralPainterWindow, RadiusZeroPaintsTheCentrePixelWithTheOpacity )
{
   // Size 1 at 0.5 gives 0.5, which rounds to the even 0, and position 4 × 0.5 = 2 puts the centre
   // at (2, 2) like the other rows.
   const RadiusZeroCase cases[] = {
      { "size 0, unscaled", 0, UnscaledGeneral(), At( 2, 2 ), false },
      { "size 0 under a mask", 0, DabScale(), At( 2, 2 ), true },
      { "size 1 at 0.5", 1, Scale( 0.5, 0.5, 0.5, 0.5 ), At( 4, 4 ), false },
   };
   for ( const RadiusZeroCase& c : cases )
   {
      SCOPED_TRACE( c.name );
      auto target = ImageOfReal<pcl::FloatPixelTraits>( 5, 5, ColorSpace::Gray, 0.0 );
      const auto mask = FilledImage<pcl::FloatPixelTraits>( 5, 5, ColorSpace::Gray, 1.0f );
      const BrushSettings brush{ c.size, 0.5f, 0.5f, 1 };
      if ( c.masked )
         Paint( target, mask, false, brush, c.position, c.scale );
      else
         PaintUnmasked( target, brush, c.position, c.scale );
      // The cached kernel is refreshed to size 0.
      EXPECT_EQ( s_brushKernelSettings.size, 0 );
      for ( int y = 0; y < 5; ++y )
         for ( int x = 0; x < 5; ++x )
            EXPECT_EQ( target( x, y ), x == 2 && y == 2 ? 0.5f : 0.0f ) << x << "," << y;
   }
}

// ---------------------------------------------------------------------------
// Masked dabs, sample by sample

// Whether a mask sample leaves its target sample alone: its skip value, and
// for float parts a NaN as well.
template <class M>
bool IsSkipped( typename M::sample q, bool inverted )
{
   // The mask value that leaves a sample alone; per the skip-value test further down, zero, or
   // full scale when inverted.
   const auto skip = detail::MaskSkipSample<M>( inverted );
   // Equal, or the mask part is NaN, so any NaN mask part counts as skipped.
   const auto same = []( auto a, auto b ) { return a == b || a != a; };
   // A complex mask sample is skipped only when both parts match.
   if constexpr ( M::isComplex )
      return same( q.re, skip.re ) && same( q.im, skip.im );
   else
      return same( q, skip );
}

// One masked sample as the painter states it: a skipped mask sample q
// leaves cur alone; any other paints ((1 − m) × cur) + (v × m), with
// m = r (1 − r inverted), v = ((1 − w) × cur) + w (white) or (1 − w) × cur.
template <class T, class M>
typename T::sample MaskedSample( typename T::sample old, typename M::sample q, float weight, bool inverted,
                                 bool white )
{
   if ( IsSkipped<M>( q, inverted ) )
      return old;
   const double r = SampleToReal<M>( q );
   const double m = inverted ? 1.0 - r : r;
   const double cur = SampleToReal<T>( old );
   const double w = weight;
   // v is the unmasked hard-dab blend, toward 1 for white and toward 0 for black.
   const double v = white ? ( ( 1.0 - w ) * cur ) + w : ( 1.0 - w ) * cur;
   // Computed in double and converted to T once at the end.
   return RealToSample<T>( ( ( 1.0 - m ) * cur ) + ( v * m ) );
}

// A dab of the radius across a noise target under a noise mask in which
// every fifth sample is at its skip value and, in a float mask, every
// seventh is a NaN: at radius 150 its middle rows are runs of 301 painting
// weights, more than the painter weighs at a time; at radius 9 they are
// runs of 19, painted in blocks of vector lanes. Every sample must match
// MaskedSample bit for bit.
template <class T, class M>
void ExpectMaskedDabSampleBySample( int radius, ColorSpace maskSpace, bool inverted, uint32_t color )
{
   // 15 spare columns on each side of the dab leave room for the checks of the columns just
   // outside it; the 5 rows run through the dab's middle, with row 2 at its centre.
   const int width = 2 * radius + 30, height = 5, cx = radius + 15, cy = 2;
   auto target = NoiseImage<T>( width, height, ColorSpace::RGB, 0, 77 );
   auto mask = NoiseImage<M>( width, height, maskSpace, 0, 99 );
   for ( int c = 0; c < mask.NumberOfChannels(); ++c )
   {
      // Every fifth sample, starting at the channel index, takes the skip value, so skipped
      // samples fall at different pixels in each channel.
      for ( size_t i = size_t( c ); i < mask.NumberOfPixels(); i += 5 )
         mask.PixelData( c )[i] = detail::MaskSkipSample<M>( inverted );
      // In a real float mask, every seventh sample from one past the channel index becomes NaN;
      // where both strides meet, NaN replaces the skip value.
      if constexpr ( M::isFloat && !M::isComplex )
         for ( size_t i = size_t( c ) + 1; i < mask.NumberOfPixels(); i += 7 )
            mask.PixelData( c )[i] = std::numeric_limits<typename M::sample>::quiet_NaN();
   }
   // An independent copy of the samples before painting, used for expected values and for the
   // columns that must stay as they were.
   const auto before = DeepCopy( target );
   const BrushSettings brush = Brush( radius, 0.5f, 0.8f, color );
   Paint( target, mask, inverted, brush, At( cx, cy ), DabScale() );

   // The weights the painter used, read from the cache and laid out row by row in an n × n grid.
   const BrushKernelWeights kernel = AcquireBrushKernel( brush );
   const int n = 2 * radius + 1;
   for ( int y = 0; y < height; ++y )
      for ( int x = cx - radius; x <= cx + radius; ++x )
      {
         // Image rows 0 to 4 map to kernel rows radius − 2 to radius + 2, the middle of the dab.
         const float w = kernel.weights[( y - cy + radius ) * n + ( x - cx + radius )];
         for ( int j = 0; j < 3; ++j )
         {
            const int maskChannel = maskSpace == ColorSpace::Gray ? 0 : j;
            // A zero weight leaves the sample as it was, whatever the mask holds.
            const auto expected =
               w == 0.0f ? before( x, y, j )
                         : MaskedSample<T, M>( before( x, y, j ), mask( x, y, maskChannel ), w, inverted, color != 0 );
            // A bit-for-bit comparison, as the function comment requires, so a value that is
            // merely close fails.
            ASSERT_TRUE( SameBits( target( x, y, j ), expected ) ) << x << "," << y << " channel " << j;
         }
      }
   for ( int y = 0; y < height; ++y )
      for ( int j = 0; j < 3; ++j )
      {
         // The columns one past each edge of the dab must be unchanged.
         EXPECT_TRUE( SameBits( target( cx - radius - 1, y, j ), before( cx - radius - 1, y, j ) ) );
         EXPECT_TRUE( SameBits( target( cx + radius + 1, y, j ), before( cx + radius + 1, y, j ) ) );
      }
}

TEST( GeneralPainterMaskedDabs, EveryMaskedSampleOfALongOrShortRunFollowsTheBlend )
{
   using namespace pcl;
   // Radius 150 makes rows of 301 weights, radius 9 rows of 19.
   for ( int radius : { 150, 9 } )
   {
      SCOPED_TRACE( "radius " + std::to_string( radius ) );
      {
         // The pairs vary target and mask sample types, grey and colour masks, inversion and
         // colour, so each is tried at both radii.
         SCOPED_TRACE( "16-bit target, grey 16-bit mask, white" );
         ExpectMaskedDabSampleBySample<UInt16PixelTraits, UInt16PixelTraits>( radius, ColorSpace::Gray, false, 1 );
      }
      {
         SCOPED_TRACE( "8-bit target, colour 16-bit mask, inverted, black" );
         ExpectMaskedDabSampleBySample<UInt8PixelTraits, UInt16PixelTraits>( radius, ColorSpace::RGB, true, 0 );
      }
      {
         SCOPED_TRACE( "32-bit float target, grey 8-bit mask, inverted, white" );
         ExpectMaskedDabSampleBySample<FloatPixelTraits, UInt8PixelTraits>( radius, ColorSpace::Gray, true, 1 );
      }
      {
         SCOPED_TRACE( "32-bit integer target, colour float mask, black" );
         ExpectMaskedDabSampleBySample<UInt32PixelTraits, FloatPixelTraits>( radius, ColorSpace::RGB, false, 0 );
      }
      {
         SCOPED_TRACE( "complex target, grey 64-bit float mask, white" );
         ExpectMaskedDabSampleBySample<ComplexPixelTraits, DoublePixelTraits>( radius, ColorSpace::Gray, false, 1 );
      }
      {
         SCOPED_TRACE( "64-bit float target, colour 32-bit integer mask, inverted, white" );
         ExpectMaskedDabSampleBySample<DoublePixelTraits, UInt32PixelTraits>( radius, ColorSpace::RGB, true, 1 );
      }
      {
         SCOPED_TRACE( "16-bit target, grey complex mask, black" );
         ExpectMaskedDabSampleBySample<UInt16PixelTraits, ComplexPixelTraits>( radius, ColorSpace::Gray, false, 0 );
      }
   }
}

// ---------------------------------------------------------------------------
// Copy-on-write and progress

struct UntouchedCase
{
   const char* name;
   BrushSettings brush;
   SequenceEntry position;
   float mask;  // 1 paints; 0 masks everything out
};

TEST( GeneralPainterSharing, ADabThatWritesNothingLeavesSharedPixelsSharedAndStillSteps )
{
   // Each row must write nothing: a mask of 0 is the skip value, x −20 puts the size-3 dab wholly
   // left of the 9-wide image, opacity 0 gives zero weights and a negative size gives no dab.
   const UntouchedCase cases[] = {
      { "every sample masked out", HardBrush( 3, 1.0f, 1 ), At( 4, 4 ), 0.0f },
      { "wholly outside", HardBrush( 3, 1.0f, 1 ), At( -20, 4 ), 1.0f },
      { "opacity 0", HardBrush( 3, 0.0f, 1 ), At( 4, 4 ), 1.0f },
      { "negative radius", HardBrush( -2, 1.0f, 1 ), At( 4, 4 ), 1.0f },
   };
   for ( const UntouchedCase& c : cases )
   {
      SCOPED_TRACE( c.name );
      auto target = ImageOfReal<pcl::UInt16PixelTraits>( 9, 9, ColorSpace::RGB, 0.25 );
      // Shares pixel data with target, so any write would make target detach.
      const auto copy = target;
      const auto mask = FilledImage<pcl::FloatPixelTraits>( 9, 9, ColorSpace::Gray, c.mask );
      Paint( target, mask, false, c.brush, c.position, DabScale() );
      // Nothing was written, so the target has not detached.
      EXPECT_TRUE( target.SharesDataWith( copy ) );
      // The monitor still counts one step for the dab.
      EXPECT_EQ( target.Status().Count(), 1u );
   }
}

TEST( GeneralPainterSharing, AScaledUnmaskedDabOfOpacityZeroLeavesSharedPixelsShared )
{
   auto target = ImageOfReal<pcl::FloatPixelTraits>( 12, 12, ColorSpace::RGB, 0.25 );
   const auto copy = target;
   // A dab scaled by 2 without a mask, at opacity 0, must write nothing either.
   PaintUnmasked( target, HardBrush( 3, 0.0f, 1 ), At( 3, 3 ), Scale( 2, 2, 2, 2 ) );
   EXPECT_TRUE( target.SharesDataWith( copy ) );
   EXPECT_EQ( target.Status().Count(), 1u );
}

TEST( GeneralPainterSharing, TheFirstWriteCopiesSharedPixelsAndTheOtherHolderKeepsItsOwn )
{
   auto target = ImageOfReal<pcl::FloatPixelTraits>( 9, 9, ColorSpace::Gray, 0.25 );
   const auto copy = target;
   // Full-weight white at the centre forces a write.
   PaintUnmasked( target, HardBrush( 3, 1.0f, 1 ), At( 4, 4 ), UnscaledGeneral() );
   EXPECT_FALSE( target.SharesDataWith( copy ) );
   EXPECT_EQ( target( 4, 4 ), 1.0f );
   // The other holder still sees the original 0.25.
   EXPECT_EQ( copy( 4, 4 ), 0.25f );
   EXPECT_EQ( target.Status().Count(), 1u );
}

template <class M>
using GeneralPainterSkipValues = test::TypedSuite<M>;
// Runs once for each mask traits type listed in AllSampleTypes.
TYPED_TEST_SUITE( GeneralPainterSkipValues, AllSampleTypes );

// A mask at its skip value everywhere: zero, or full scale when inverted.
TYPED_TEST( GeneralPainterSkipValues, AMaskAtItsSkipValueLeavesEverySampleAndTheSharing )
{
   using M = TypeParam;
   for ( const bool inverted : { false, true } )
   {
      SCOPED_TRACE( inverted );
      auto target = ImageOfReal<pcl::UInt8PixelTraits>( 7, 7, ColorSpace::RGB, 0.5 );
      const auto copy = target;
      // 0.0 is the skip value, 1.0 when inverted, whichever sample type M is.
      const auto mask = ImageOfReal<M>( 7, 7, ColorSpace::RGB, inverted ? 1.0 : 0.0 );
      Paint( target, mask, inverted, HardBrush( 3, 1.0f, 1 ), At( 3, 3 ), DabScale() );
      EXPECT_TRUE( target.SharesDataWith( copy ) );
      EXPECT_EQ( target.Status().Count(), 1u );
   }
}

// ---------------------------------------------------------------------------
// Hand-over to the direct painter

template <class T>
pcl::GenericImage<T> Gradient( int width, int height )
{
   pcl::GenericImage<T> image;
   image.AllocateData( width, height, 3, ColorSpace::RGB );
   // (x + 2y + 3c) mod 17 over 16 gives steps of 1/16 from 0 to 1 that differ by pixel and
   // channel; x 1, y 2, channel 0 gives 5/16.
   for ( int c = 0; c < 3; ++c )
      for ( int y = 0; y < height; ++y )
         for ( int x = 0; x < width; ++x )
            image( x, y, c ) = RealToSample<T>( double( ( x + 2 * y + 3 * c ) % 17 ) / 16.0 );
   return image;
}

template <class T>
using GeneralPainterHandOver = test::TypedSuite<T>;
using HandOverTypes = ::testing::Types<pcl::ComplexPixelTraits, pcl::FloatPixelTraits, pcl::UInt16PixelTraits>;
TYPED_TEST_SUITE( GeneralPainterHandOver, HandOverTypes );

// Unit factors (NaN counting as 1) and no mask: the direct painter's result,
// bit for bit, with one monitor step.
TYPED_TEST( GeneralPainterHandOver, UnitFactorsWithoutAMaskPaintExactlyAsTheDirectPainter )
{
   using T = TypeParam;
   const BrushSettings brush{ 9, 0.3f, 0.9f, 1 };
   const auto source = Gradient<pcl::UInt8PixelTraits>( 24, 24 );
   // An empty mask, even read inverted, counts as no mask.
   const pcl::GenericImage<pcl::DoublePixelTraits> emptyMask;
   // The default scale, and one with NaN in its first and last places, which count as 1.
   for ( const DabScale& scale : { DabScale(), Scale( nan, 1.0, 1.0, nan ) } )
   {
      auto direct = Gradient<T>( 24, 24 );
      direct.EnsureUnique();
      auto general = Gradient<T>( 24, 24 );
      PaintDabDirect<T, pcl::UInt8PixelTraits>( direct, source, brush, At( 10, 12 ) );
      // The offset {5, 6} and the NaN factors must not change the handed-over result.
      PaintDabGeneral<T, pcl::UInt8PixelTraits, pcl::DoublePixelTraits>( general, source, emptyMask, true, brush,
                                                                          At( 10, 12 ), DabOffset{ 5, 6 }, scale );
      EXPECT_TRUE( SamePixels( general, direct ) );
      EXPECT_EQ( general.Status().Count(), 1u );
   }
}

// A second factor alone takes the general path without scale or weight; a
// mask of 1 at unit scale gives the same samples; the direct painter differs.
TYPED_TEST( GeneralPainterHandOver, ASecondFactorAloneOrAUnitMaskTakesTheGeneralPath )
{
   using T = TypeParam;
   const BrushSettings brush{ 9, 0.3f, 1.0f, 1 };
   const auto ones = FilledImage<pcl::FloatPixelTraits>( 24, 24, ColorSpace::Gray, 1.0f );
   auto scaled = Gradient<T>( 24, 24 );
   auto masked = Gradient<T>( 24, 24 );
   auto direct = Gradient<T>( 24, 24 );
   // Only the third factor differs from 1; the cached size stays 9, so it does not scale the dab,
   // yet the result differs from the direct painter's.
   PaintUnmasked( scaled, brush, At( 10, 12 ), Scale( 1.0, 1.0, 2.0, 1.0 ) );
   Paint( masked, ones, false, brush, At( 10, 12 ), DabScale() );
   PaintUnmasked( direct, brush, At( 10, 12 ), DabScale() );
   EXPECT_EQ( s_brushKernelSettings.size, 9 );
   EXPECT_TRUE( SamePixels( scaled, masked ) );
   // The direct result differs, so the first comparison is not between two handed-over dabs.
   EXPECT_FALSE( SamePixels( scaled, direct ) );
   // At the centre the general path writes exactly 1.
   EXPECT_EQ( SampleToReal<T>( scaled( 10, 12, 0 ) ), 1.0 );
   EXPECT_EQ( scaled.Status().Count(), 1u );
   EXPECT_EQ( masked.Status().Count(), 1u );
}

// The general path reads neither the source nor the offset.
TEST( GeneralPainterHandOver, SourceAndOffsetHaveNoEffectOnTheGeneralPath )
{
   // A black brush under a 16-bit mask of 40000, about 0.61, so the dab really paints.
   const BrushSettings brush{ 5, 0.5f, 0.7f, 0 };
   const auto mask = FilledImage<pcl::UInt16PixelTraits>( 12, 12, ColorSpace::Gray, 40000 );
   auto first = Gradient<pcl::DoublePixelTraits>( 12, 12 );
   auto second = Gradient<pcl::DoublePixelTraits>( 12, 12 );
   // An empty source of another sample type, with a far offset, takes the place of the target.
   const pcl::GenericImage<pcl::UInt32PixelTraits> emptySource;
   PaintDabGeneral<pcl::DoublePixelTraits, pcl::DoublePixelTraits, pcl::UInt16PixelTraits>(
      first, first, mask, false, brush, At( 6, 5 ), DabOffset{}, DabScale() );
   PaintDabGeneral<pcl::DoublePixelTraits, pcl::UInt32PixelTraits, pcl::UInt16PixelTraits>(
      second, emptySource, mask, false, brush, At( 6, 5 ), DabOffset{ -40, 17 }, DabScale() );
   EXPECT_TRUE( SamePixels( first, second ) );
}

TEST( GeneralPainterKernelCache, AColourChangeAloneKeepsTheCachedKernel )
{
   // Painting white, then black wholly outside, must reuse the same coefficient storage.
   auto target = ImageOfReal<pcl::FloatPixelTraits>( 9, 9, ColorSpace::Gray, 0.5 );
   const BrushSettings white{ 3, 0.5f, 0.75f, 1 };
   BrushSettings black = white;
   black.color = 0;
   PaintUnmasked( target, white, At( 4, 4 ), UnscaledGeneral() );
   // Read through a const view so that taking the address cannot itself copy the coefficients.
   const float* kernel = std::as_const( s_brushKernel ).Coefficients().Begin();
   PaintUnmasked( target, black, At( -50, 4 ), UnscaledGeneral() );
   EXPECT_EQ( std::as_const( s_brushKernel ).Coefficients().Begin(), kernel );
   // Size 3 at 0.5 is 1.5, which rounds to the even 2.
   PaintUnmasked( target, white, At( -50, 4 ), Scale( 0.5, 0.5, 0.5, 0.5 ) );
   EXPECT_EQ( s_brushKernelSettings.size, 2 );  // a dab wholly outside still refreshes the cache
}

} // namespace
