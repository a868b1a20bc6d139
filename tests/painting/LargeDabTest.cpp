// Dabs whose kernel is far larger than what they paint: they build only the
// part of the kernel that lands on the image, leave the cached kernel alone,
// and paint the same pixels as with the whole kernel.

#include "painting/DabPainter.h"
#include "painting/GeneralPainter.h"
#include "painting/PaintingThreads.h"

#include "support/TestImages.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

namespace
{

using namespace test;
using pcl::ColorSpace;
using pcl::Image;

// Radius 600: more than a million coefficients, on images of a few
// thousand pixels.
constexpr int32_t largeRadius = 600;

const pcl::GenericImage<pcl::FloatPixelTraits> noMask;

// The cached kernel's storage and settings, to tell whether a dab changed
// them.
struct CacheState
{
   const float* coefficients;
   BrushSettings settings;

   static CacheState Now() { return { std::as_const( s_brushKernel ).Coefficients().Begin(), s_brushKernelSettings }; }

   bool operator==( const CacheState& other ) const
   {
      return coefficients == other.coefficients && settings.size == other.settings.size
             && settings.softness == other.settings.softness && settings.opacity == other.settings.opacity;
   }
};

// A dab painted twice from the same image: once with some other brush in the
// cache, so that it builds its part of the kernel (and must leave the cache
// as it was), once with its own whole kernel in the cache. Both give the
// same pixels.
struct LargeDabCase
{
   const char* name;
   BrushSettings brush;
   DabScale scale;
   SequenceEntry position;
   bool masked;
};

const LargeDabCase largeDabCases[] = {
   { "direct, centred", Brush( largeRadius, 0.5f, 0.7f ), {}, At( 60, 40 ), false },
   { "direct, black, off the left edge", Brush( largeRadius, 0.2f, 1.0f, 0 ), {}, At( -550, 10 ), false },
   { "direct, hard, over two edges", Brush( largeRadius, 0.0f, 1.0f ), {}, At( 300, 200 ), false },
   { "direct, off a corner", Brush( largeRadius, 0.3f, 1.0f ), {}, At( 500, 450 ), false },
   { "scaled, centred", Brush( 20, 0.5f, 1.0f ), { 30.0, 30.0, 30.0, 30.0 }, At( 2, 1 ), false },
   { "scaled, off the top", Brush( 20, 1.0f, 0.5f ), { 30.0, 20.0, 30.0, 20.0 }, At( 3, -29 ), false },
   { "masked, off the bottom right", Brush( largeRadius, 0.5f, 1.0f ), {}, At( 450, 500 ), true },
};

Image PaintedWith( const Image& original, const pcl::GenericImage<pcl::FloatPixelTraits>& mask, const LargeDabCase& c )
{
   Image target = DeepCopy( original );
   PaintDabGeneral( target, target, mask, false, c.brush, c.position, DabOffset(), c.scale );
   return target;
}

TEST( LargeDab, PaintsTheSamePixelsAsTheWholeKernelAndLeavesTheCacheAlone )
{
   const Image original = NoiseImage<pcl::FloatPixelTraits>( 120, 80, ColorSpace::RGB, 0, 7 );
   const auto mask = NoiseImage<pcl::FloatPixelTraits>( 120, 80, ColorSpace::Gray, 0, 8 );
   for ( const LargeDabCase& c : largeDabCases )
   {
      SCOPED_TRACE( c.name );
      const auto& dabMask = c.masked ? mask : noMask;
      AcquireBrushKernel( Brush( 3, 0.5f, 1.0f ) );
      const CacheState before = CacheState::Now();
      const Image fromPart = PaintedWith( original, dabMask, c );
      EXPECT_TRUE( CacheState::Now() == before );

      BrushSettings scaled = c.brush;
      scaled.size = ScaleDabGeometry( c.brush.size, c.position, c.scale ).radius;
      AcquireBrushKernel( scaled );
      const Image fromWhole = PaintedWith( original, dabMask, c );

      EXPECT_FALSE( SamePixels( fromPart, original ) );
      EXPECT_TRUE( SamePixels( fromPart, fromWhole ) );
   }
}

// The dabs of a run, painted one at a time: each builds its part, or takes
// the one kept from the dab before when that covers it, on the painting
// threads; the same pixels as painting them with the whole kernel.
TEST( LargeDab, ARunOfDabsPaintsTheSamePixelsAsTheWholeKernel )
{
   const Image original = NoiseImage<pcl::FloatPixelTraits>( 90, 70, ColorSpace::Gray, 0, 9 );
   const BrushSettings brush = Brush( largeRadius, 0.3f, 0.9f );
   const std::vector<SequenceEntry> run = { At( -560, 30 ), At( -540, 30 ), At( -540, 30 ), At( 20, 640 ),
                                            At( 45, 35 ),   At( 45, -580 ) };
   PaintingThreads threads( 3 );
   const PaintingThreadsScope scope( threads );
   const auto paintRun = [&] {
      Image target = DeepCopy( original );
      GeneralDabs<pcl::FloatPixelTraits, pcl::FloatPixelTraits> dabs( target, noMask, false, brush,
                                                                       { 1.0, 1.0, 2.0, 1.0 } );
      EXPECT_TRUE( dabs.PaintsOneAtATime() );
      PaintDabsAt( dabs, run );
      return target;
   };

   AcquireBrushKernel( Brush( 3, 0.5f, 1.0f ) );
   const CacheState before = CacheState::Now();
   const Image fromParts = paintRun();
   EXPECT_TRUE( CacheState::Now() == before );

   AcquireBrushKernel( brush );
   EXPECT_TRUE( SamePixels( fromParts, paintRun() ) );
}

// A large kernel of which the dab paints at least half is built whole and
// cached, as any dab's; ordinary kernels are built whole however little of
// them lands on the image.
TEST( LargeDab, AKernelMostlyOnTheImageOrNotLargeIsBuiltWholeAndCached )
{
   Image target = ImageOfReal<pcl::FloatPixelTraits>( 1201, 700, ColorSpace::Gray, 0.5 );
   AcquireBrushKernel( Brush( 3, 0.5f, 1.0f ) );
   PaintDabDirect( target, target, Brush( largeRadius, 0.5f, 1.0f ), At( 600, 350 ) );
   EXPECT_EQ( s_brushKernelSettings.size, largeRadius );
   EXPECT_EQ( s_brushKernel.Size(), 2 * largeRadius + 1 );

   Image small = ImageOfReal<pcl::FloatPixelTraits>( 10, 10, ColorSpace::Gray, 0.5 );
   PaintDabDirect( small, small, Brush( 511, 0.5f, 1.0f ), At( -500, -500 ) );
   EXPECT_EQ( s_brushKernelSettings.size, 511 );
}

// A dab whose kernel could never be held in memory whole paints its part:
// the few pixels of a small image, at the kernel's full strength there.
TEST( LargeDab, AKernelTooLargeToBuildWholePaintsItsPart )
{
   Image target = ImageOfReal<pcl::FloatPixelTraits>( 5, 5, ColorSpace::Gray, 0.25 );
   AcquireBrushKernel( Brush( 3, 0.5f, 1.0f ) );
   const CacheState before = CacheState::Now();
   PaintDabDirect( target, target, Brush( 1000000000, 0.5f, 1.0f ), At( 2, 2 ) );
   EXPECT_TRUE( CacheState::Now() == before );
   for ( int y = 0; y < 5; ++y )
      for ( int x = 0; x < 5; ++x )
         EXPECT_EQ( double( std::as_const( target )( x, y ) ), 0.9999899864196777 ) << x << "," << y;
   EXPECT_EQ( target.Status().Count(), 1u );
}

} // namespace
