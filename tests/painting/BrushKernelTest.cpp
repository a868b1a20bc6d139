/*
 * Checks the brush kernel that BrushSettings::CreateKernel builds, then the process-wide cache
 * that holds one kernel at a time. The first tests pin exact coefficients at small and degenerate
 * sizes: radius 1, hard edges at softness 0, opacity scaling, a NaN opacity, and size 0 or
 * negative. They also check the error for radii too large to allocate. The cache tests start each
 * case from a radius-5 kernel and show that AcquireBrushKernel rebuilds only when radius, softness
 * or opacity differ, treats NaN as matching, and leaves kernel and record untouched when a build
 * throws.
 */
#include "painting/BrushKernelCache.h"
#include "support/TestImages.h"

#include "platform/Error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <string>
#include <utility>

namespace
{

using test::Brush;

TEST( BrushKernel, SizeOneFallsToOneHundredthAtTheEdges )
{
   const pcl::KernelFilter k = Brush( 1, 0.5f, 1.0f ).CreateKernel();
   const auto& c = k.Coefficients();
   ASSERT_EQ( c.Rows(), 3 );
   ASSERT_EQ( c.Cols(), 3 );
   EXPECT_EQ( c( 1, 1 ), 1.0f );
   for ( auto [r, col] : { std::pair{ 0, 1 }, { 1, 0 }, { 1, 2 }, { 2, 1 } } )
      EXPECT_NEAR( c( r, col ), 0.01f, 1e-6f ) << r << "," << col;
   for ( auto [r, col] : { std::pair{ 0, 0 }, { 0, 2 }, { 2, 0 }, { 2, 2 } } )
      EXPECT_LT( c( r, col ), 0.001f ) << r << "," << col;
}

// At softness 0 even the neighbours at distance 1 are exactly 0.
TEST( BrushKernel, SizeOneAtSoftnessZeroKeepsOnlyTheCentre )
{
   const pcl::KernelFilter k = Brush( 1, 0.0f, 1.0f ).CreateKernel();
   const auto& c = k.Coefficients();
   for ( int r = 0; r < 3; ++r )
      for ( int col = 0; col < 3; ++col )
         EXPECT_EQ( c( r, col ), r == 1 && col == 1 ? 1.0f : 0.0f );
}

TEST( BrushKernel, SoftnessZeroGivesOnlyZeroAndTheOpacity )
{
   const pcl::KernelFilter k = Brush( 20, 0.0f, 0.6f ).CreateKernel();
   const auto& c = k.Coefficients();
   // 2 × 20 + 1 = 41 rows.
   ASSERT_EQ( c.Rows(), 41 );
   int painted = 0;
   for ( const float* p = c.Begin(); p != c.End(); ++p )
   {
      EXPECT_TRUE( *p == 0.0f || *p == 0.6f ) << *p;
      // Counts the coefficients that carry the opacity.
      painted += *p != 0.0f;
   }
   // Hard edge near 0.958 of the radius along the centre row.
   EXPECT_EQ( c( 20, 20 + 19 ), 0.6f );
   // Column 39 is 19 pixels from the centre and painted; column 40 is the full radius, 20, and is
   // not.
   EXPECT_EQ( c( 20, 20 + 20 ), 0.0f );
   // More than 1000 of the 41 × 41 = 1681 coefficients are painted, so the disc fills most of the
   // square.
   EXPECT_GT( painted, 1000 );
}

TEST( BrushKernel, OpacityScalesEveryCoefficient )
{
   const pcl::KernelFilter full = Brush( 6, 0.5f, 1.0f ).CreateKernel();
   const pcl::KernelFilter scaled = Brush( 6, 0.5f, 0.3f ).CreateKernel();
   const auto& f = full.Coefficients();
   const auto& s = scaled.Coefficients();
   ASSERT_EQ( s.NumberOfElements(), f.NumberOfElements() );
   for ( size_t i = 0; i < f.NumberOfElements(); ++i )
      EXPECT_EQ( s.Begin()[i], f.Begin()[i] * 0.3f ) << i;
   // The centre shape value 1 times 0.3 gives exactly 0.3.
   EXPECT_EQ( s( 6, 6 ), 0.3f );
}

TEST( BrushKernel, NaNOpacityLeavesTheShapeUnscaled )
{
   const pcl::KernelFilter k = Brush( 2, 0.5f, std::numeric_limits<float>::quiet_NaN() ).CreateKernel();
   // A NaN opacity acts as 1: the centre stays 1.0.
   EXPECT_EQ( k.Coefficients()( 2, 2 ), 1.0f );
}

TEST( BrushKernel, SizeZeroIsThreeByThreeWithTheOpacityAtTheCentre )
{
   const pcl::KernelFilter k = Brush( 0, 0.5f, 0.7f ).CreateKernel();
   const auto& c = k.Coefficients();
   ASSERT_EQ( c.Rows(), 3 );
   // Size 0 still gives 3 × 3, not 1 × 1.
   ASSERT_EQ( c.Cols(), 3 );
   for ( int r = 0; r < 3; ++r )
      for ( int col = 0; col < 3; ++col )
         EXPECT_EQ( c( r, col ), r == 1 && col == 1 ? 0.7f : 0.0f );
}

// Radii whose kernel side overflows 32 bits, or whose area is beyond any
// address space, are refused before anything is allocated.
TEST( BrushKernel, ARadiusWhoseKernelCannotBeAllocatedIsRefused )
{
   // INT32_MAX makes the side 2R + 1 = 4294967295, beyond 32 bits. Radius 8,000,000 has a side of
   // 16,000,001, about 2.56e14 coefficients.
   for ( int32_t radius : { std::numeric_limits<int32_t>::max(), int32_t( 1 ) << 30, 1000000000, 8000000 } )
   {
      SCOPED_TRACE( radius );
      try
      {
         Brush( radius, 0.5f, 1.0f ).CreateKernel();
         ADD_FAILURE() << "built";
      }
      catch ( const pcl::Error& error )
      {
         // The side is computed in 64 bits so that INT32_MAX prints as 4294967295 instead of
         // wrapping.
         const std::string side = std::to_string( 2 * int64_t( radius ) + 1 );
         EXPECT_EQ( error.Message(), "Cannot build a brush kernel of radius " + std::to_string( radius ) + ": its "
                                        + side + " x " + side + " coefficients do not fit in memory." );
      }
   }
}

TEST( BrushKernel, NegativeSizeBuildsThreeByThree )
{
   // A negative size gives the same 3 × 3 kernel as size 0.
   EXPECT_EQ( Brush( -4, 0.5f, 1.0f ).CreateKernel().Coefficients().Rows(), 3 );
}

// The cache is process-wide; each test starts it from a known kernel.
class BrushKernelCacheTest : public testing::Test
{
protected:
   // Colour 1 is the fourth argument. Resetting the shared cache before each test keeps results
   // independent of test order.
   void SetUp() override { AcquireBrushKernel( Brush( 5, 0.5f, 1.0f, 1 ) ); }

   // Reads through a const view, so the pointer compared is the cached storage itself.
   static const float* CachedCoefficients() { return std::as_const( s_brushKernel ).Coefficients().Begin(); }
};

TEST_F( BrushKernelCacheTest, ColourAloneDoesNotRebuildAndTheEarlierColourStays )
{
   const float* before = CachedCoefficients();
   // Only the colour differs, so nothing is rebuilt; the record keeps the earlier colour 1 because
   // colour plays no part in the kernel.
   const BrushKernelWeights weights = AcquireBrushKernel( Brush( 5, 0.5f, 1.0f, 0 ) );
   EXPECT_EQ( CachedCoefficients(), before );
   EXPECT_EQ( weights.weights, before );
   EXPECT_EQ( weights.radius, 5 );
   EXPECT_EQ( s_brushKernelSettings.color, 1u );
}

TEST_F( BrushKernelCacheTest, RadiusSoftnessOrOpacityChangeRebuilds )
{
   for ( const BrushSettings& changed : { Brush( 6, 0.5f, 1.0f ), Brush( 6, 0.25f, 1.0f ), Brush( 6, 0.25f, 0.5f ) } )
   {
      // This copy shares the old storage, so SharesDataWith tells whether the call below allocated
      // new storage.
      const pcl::KernelFilter::coefficient_matrix before = std::as_const( s_brushKernel ).Coefficients();
      const BrushKernelWeights weights = AcquireBrushKernel( changed );
      EXPECT_FALSE( std::as_const( s_brushKernel ).Coefficients().SharesDataWith( before ) );
      EXPECT_EQ( weights.radius, changed.size );
      EXPECT_EQ( s_brushKernelSettings.softness, changed.softness );
      EXPECT_EQ( s_brushKernelSettings.opacity, changed.opacity );
      // The centre coefficient equals the new opacity.
      EXPECT_EQ( s_brushKernel.Coefficients()( changed.size, changed.size ), changed.opacity );
   }
}

TEST_F( BrushKernelCacheTest, AlternatingRadiiRebuildEveryDab )
{
   // The cache holds a single kernel, so going back to an earlier radius rebuilds: sizes 7 and 9
   // alternate.
   for ( int size : { 3, 4, 3, 4 } )
   {
      const pcl::KernelFilter::coefficient_matrix before = std::as_const( s_brushKernel ).Coefficients();
      AcquireBrushKernel( Brush( size, 0.5f, 1.0f ) );
      EXPECT_FALSE( std::as_const( s_brushKernel ).Coefficients().SharesDataWith( before ) );
      EXPECT_EQ( s_brushKernel.Size(), 2 * size + 1 );
   }
}

TEST_F( BrushKernelCacheTest, NaNSoftnessOrOpacityCountsAsEqual )
{
   const float* before = CachedCoefficients();
   // A NaN softness, then a NaN opacity, is taken as matching the cached value, so neither call
   // rebuilds.
   AcquireBrushKernel( Brush( 5, std::numeric_limits<float>::quiet_NaN(), 1.0f ) );
   AcquireBrushKernel( Brush( 5, 0.5f, std::numeric_limits<float>::quiet_NaN() ) );
   EXPECT_EQ( CachedCoefficients(), before );
}

TEST_F( BrushKernelCacheTest, RadiusZeroPointsAtTheCentreWeight )
{
   const BrushKernelWeights weights = AcquireBrushKernel( Brush( 0, 0.5f, 0.4f ) );
   EXPECT_EQ( weights.radius, 0 );
   // At radius 0 the weights point at the centre coefficient, which is the opacity.
   EXPECT_EQ( weights.weights[0], 0.4f );
}

TEST_F( BrushKernelCacheTest, SetBrushKernelMovesWithoutCopying )
{
   pcl::KernelFilter built = Brush( 9, 0.5f, 1.0f ).CreateKernel();
   const float* storage = std::as_const( built ).Coefficients().Begin();
   const BrushSettings recordBefore = s_brushKernelSettings;
   // Moves the kernel in: the cache takes over its storage and built is left empty. The record is
   // not updated, so its size stays 5.
   SetBrushKernel( built );
   EXPECT_EQ( CachedCoefficients(), storage );
   EXPECT_TRUE( built.IsEmpty() );
   EXPECT_EQ( s_brushKernelSettings.size, recordBefore.size );
}

// A radius whose (2R + 1)² coefficients exceed what a matrix can hold makes
// the build throw; the cache keeps its kernel and record.
TEST_F( BrushKernelCacheTest, FailedBuildLeavesKernelAndRecord )
{
   const pcl::KernelFilter::coefficient_matrix before = std::as_const( s_brushKernel ).Coefficients();
   const BrushSettings recordBefore = s_brushKernelSettings;
   // The build throws before the cache changes, so the old storage and record both survive.
   EXPECT_ANY_THROW( AcquireBrushKernel( Brush( 1000000000, 0.5f, 1.0f ) ) );
   EXPECT_TRUE( std::as_const( s_brushKernel ).Coefficients().SharesDataWith( before ) );
   EXPECT_EQ( s_brushKernelSettings.size, recordBefore.size );
   EXPECT_EQ( s_brushKernelSettings.softness, recordBefore.softness );
   EXPECT_EQ( s_brushKernelSettings.opacity, recordBefore.opacity );
   // Acquiring with the kept record reuses the kept storage without rebuilding.
   EXPECT_EQ( AcquireBrushKernel( recordBefore ).weights, before.Begin() );
}

} // namespace
