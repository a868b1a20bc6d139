/*
 * Checks that PaintDab without a mask gives the direct painter's result bit for bit for all 49
 * target and source sample types. It also checks that an empty mask image of any type, even
 * inverted, paints as no mask.
 */
#include "painting/DabPainter.h"
#include "painting/DirectPainter.h"

#include "GeneralPainterTestImages.h"

#include <gtest/gtest.h>

using namespace generaltest;
using namespace test;
using pcl::ColorSpace;
using pcl::ImageVariant;

namespace
{

// Every (target, source) pair without a mask, and with an empty mask image of
// every type: the direct painter's result, bit for bit.
TEST( PaintDabEntryUnmasked, EveryPairWithoutAMaskPaintsAsTheDirectPainter )
{
   const BrushSettings brush{ 3, 0.4f, 0.9f, 1 };
   int pairs = 0;
   ForEachSampleType( [&]<class T>( std::type_identity<T> ) {
      ForEachSampleType( [&]<class S>( std::type_identity<S> ) {
         // pairs / 7 is the target's index and pairs % 7 the source's.
         SCOPED_TRACE( Combination( pairs / 7, pairs % 7 ) );
         const auto start = ImageOfReal<T>( 8, 8, ColorSpace::RGB, 0.3 );
         const ImageVariant source = Handle( ImageOfReal<S>( 8, 8, ColorSpace::Gray, 0.6 ) );

         // A unique copy of start, so painting it directly leaves start intact for the handles
         // below.
         auto expected = start;
         expected.EnsureUnique();
         PaintDabDirect<T, S>( expected, ImageOf<S>( source ), brush, At( 4, 3 ) );

         ImageVariant target = Handle( start );
         ImageOf<T>( target ).EnsureUnique();
         PaintDab( target, source, ImageVariant(), false, brush, At( 4, 3 ), DabOffset() );
         EXPECT_TRUE( SamePixels( ImageOf<T>( target ), expected ) );
         EXPECT_EQ( ImageOf<T>( target ).Status().Count(), 1u );

         int maskIndex = 0;
         ForEachSampleType( [&]<class M>( std::type_identity<M> ) {
            SCOPED_TRACE( Combination( pairs / 7, pairs % 7, maskIndex++ ) );
            ImageVariant other = Handle( start );
            ImageOf<T>( other ).EnsureUnique();
            const ImageVariant emptyMask = Handle( pcl::GenericImage<M>() );
            // Inverted is true here, yet an empty mask still paints exactly as no mask.
            PaintDab( other, source, emptyMask, true, brush, At( 4, 3 ), DabOffset() );
            EXPECT_TRUE( SamePixels( ImageOf<T>( other ), expected ) );
         } );
         ++pairs;
      } );
   } );
   EXPECT_EQ( pairs, 7 * 7 );
}

} // namespace
