#include "execution/SequenceReplayImpl.h"
#include "module/CorvaneInstance.h"
#include "module/CorvaneProcess.h"
#include "painting/WindowBands.h"
#include "support/ModuleFixture.h"
#include "support/SampleTypeList.h"
#include "support/TestImages.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{

using namespace test;

// Overlapping strokes of large dabs (soft and hard, steep, translucent,
// white and black) on a 160 × 120 image, some cut off at its edges, and a
// translucent stroke longer than the part of a run painted between two
// status reports, crossing the image to and fro.
CorvaneInstance LargeOverlappingStrokes()
{
   InstallCorvaneModuleOnce();
   CorvaneInstance instance( TheCorvaneProcess );
   for ( const BrushSettings& brush : { Brush( 50, 0.5f, 1.0f, 1 ), Brush( 45, 0.0f, 0.6f, 0 ),
                                        Brush( 60, 0.2f, 0.999f, 1 ), Brush( 55, 0.7f, 1.0f, 0 ) } )
   {
      BrushAction action;
      action.settings = brush;
      instance.actions.Add( action );
   }
   const SequenceEntry rows[] = { { 0, 60, 50 },  { 0, 75, 55 }, { 0, 90, 60 }, { 1, 70, 60 },  { 1, 150, 10 },
                                  { 2, 80, 70 },  { 2, 5, 110 }, { 3, 100, 40 }, { 3, 110, 45 }, { 0, 20, 20 } };
   for ( const SequenceEntry& row : rows )
      instance.sequence.Add( row );
   for ( int dab = 0; dab < int( 2 * detail::dabsPerReport + 3 ); ++dab )
      instance.sequence.Add( SequenceEntry{ 1, ( dab * 13 ) % 170 - 5, ( dab * 29 ) % 130 - 5 } );
   return instance;
}

// The replay of instance on a fresh noise image, with its dabs split over
// threads threads; checks that the monitor stepped once per dab.
template <class T>
pcl::GenericImage<T> Replayed( int threads, const pcl::ImageVariant& mask, bool inverted,
                               const CorvaneInstance& instance )
{
   pcl::GenericImage<T> image = NoiseImage<T>( 160, 120, pcl::ColorSpace::RGB, 1, 23 );
   image.Status().Initialize( "test", instance.sequence.Length() );
   PaintingThreads pool( threads );
   const PaintingThreadsScope scope( pool );
   ApplySequence<T>( image, mask, inverted, instance );
   EXPECT_EQ( image.Status().Count(), instance.sequence.Length() );
   return image;
}

template <class T>
using ParallelReplay = test::TypedSuite<T>;
TYPED_TEST_SUITE( ParallelReplay, AllSampleTypes );

// Runs split in bands of rows over 2, 3 and 5 threads give the pixels of the
// single-threaded replay, alpha included: unscaled (direct, from the image
// itself and from a run's snapshot), scaled, and under masks of the target's
// own type and of another.
TYPED_TEST( ParallelReplay, MatchesSingleThreadedReplay )
{
   using T = TypeParam;
   // The largest dabs are big enough to be split.
   ASSERT_GE( int64_t( 121 ) * 121 * 3, parallelPaintSamples );

   pcl::GenericImage<T> ownMask = NoiseImage<T>( 160, 120, pcl::ColorSpace::Gray, 0, 29 );
   pcl::UInt8Image colorMask = NoiseImage<pcl::UInt8PixelTraits>( 150, 120, pcl::ColorSpace::RGB, 0, 31 );
   struct Case
   {
      pcl::ImageVariant mask;
      bool inverted;
      int referenceWidth;
   };
   const Case cases[] = { { pcl::ImageVariant(), false, 0 },
                          { pcl::ImageVariant(), false, 120 },
                          { pcl::ImageVariant( &ownMask ), false, 0 },
                          { pcl::ImageVariant( &colorMask ), true, 0 } };
   for ( const Case& c : cases )
   {
      CorvaneInstance instance = LargeOverlappingStrokes();
      instance.referenceWidth = c.referenceWidth;
      instance.referenceHeight = c.referenceWidth * 3 / 4;
      const pcl::GenericImage<T> expected = Replayed<T>( 1, c.mask, c.inverted, instance );
      for ( int threads : { 2, 3, 5 } )
         EXPECT_TRUE( SamePixels( Replayed<T>( threads, c.mask, c.inverted, instance ), expected ) )
            << threads << " threads, reference width " << c.referenceWidth;
   }
}

} // namespace
