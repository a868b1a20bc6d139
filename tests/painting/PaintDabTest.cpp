/*
 * Drives PaintDab, the entry that takes ImageVariant handles, through every combination of target,
 * source and mask sample type, through handles it cannot paint, and through arguments that must
 * not change the result. Each test builds images with ImageOfReal and wraps them with Handle. It
 * then reads the painted pixels back through ImageOf for the type they were made with. Expected
 * samples are formed in real numbers and converted with the target's own RealToSample, so each
 * check is exact.
 */
#include "painting/DabPainter.h"

#include "GeneralPainterTestImages.h"

#include <gtest/gtest.h>


using namespace generaltest;
using namespace test;
using pcl::ColorSpace;
using pcl::ImageVariant;

namespace
{

// An image whose reported sample type is none of the seven.
class UnknownSampleImage : public pcl::AbstractImage
{
public:
   // Reports 12 bits in 2 bytes, neither float nor complex, so it matches none of the seven sample
   // types.
   bool IsComplexSample() const override { return false; }
   bool IsFloatSample() const override { return false; }
   int BitsPerSample() const override { return 12; }
   int BytesPerSample() const override { return 2; }
};

// Every (target, source, mask) type through the entry: a hard dab of weight
// 0.5 on a colour target with alpha under a grey mask of about 0.6. The
// centre follows ((1 − m) × cur) + (v × m) in the target's own conversions;
// a pixel beyond the radius, the alpha channel and the source stay as they were.
TEST( PaintDabEntry, EveryTargetSourceAndMaskTypePaintsAMaskedDab )
{
   // Counts the combinations; with the target outermost, triples / 49, triples / 7 % 7 and triples
   // % 7 give the target, source and mask indices.
   int triples = 0;
   ForEachSampleType( [&]<class T>( std::type_identity<T> ) {
      ForEachSampleType( [&]<class S>( std::type_identity<S> ) {
         ForEachSampleType( [&]<class M>( std::type_identity<M> ) {
            SCOPED_TRACE( Combination( triples / 49, triples / 7 % 7, triples % 7 ) );
            // The colour word alternates between 0 and 1, so both colours are painted across the
            // combinations.
            const uint32_t color = uint32_t( triples % 2 );
            ImageVariant target = Handle( ImageOfReal<T>( 5, 5, ColorSpace::RGB, 0.25, 1 ) );
            const ImageVariant source = Handle( ImageOfReal<S>( 5, 5, ColorSpace::RGB, 0.75, 1 ) );
            const ImageVariant mask = Handle( ImageOfReal<M>( 5, 5, ColorSpace::Gray, 0.6 ) );

            PaintDab( target, source, mask, false, HardBrush( 1, 0.5f, color ), At( 2, 2 ), DabOffset() );

            const auto& painted = ImageOf<T>( target );
            const auto before = RealToSample<T>( 0.25 );
            const double cur = SampleToReal<T>( before );
            // The mask is weighed as stored: 0.6 is 153/255 exactly in 8-bit but a rounded value
            // in other types.
            const double m = SampleToReal<M>( RealToSample<M>( 0.6 ) );
            // The dab's value v at opacity 0.5 moves cur halfway toward 1 for colour 1 and toward
            // 0 for colour 0. For a float target with cur 0.25, v is 0.625 or 0.125. With m about
            // 0.6, the centre becomes about 0.4 × 0.25 + 0.625 × 0.6 = 0.475, or 0.175.
            const double v = color != 0 ? ( ( 1.0 - 0.5 ) * cur ) + 0.5 : ( 1.0 - 0.5 ) * cur;
            const auto expected = RealToSample<T>( ( ( 1.0 - m ) * cur ) + ( v * m ) );
            for ( int j = 0; j < 3; ++j )
               EXPECT_TRUE( painted( 2, 2, j ) == expected ) << j;
            // Channel 3 is the target's alpha channel, which must keep its starting sample.
            EXPECT_TRUE( painted( 2, 2, 3 ) == before );
            EXPECT_TRUE( painted( 0, 0, 0 ) == before );
            EXPECT_TRUE( ImageOf<S>( source )( 2, 2, 0 ) == RealToSample<S>( 0.75 ) );
            EXPECT_EQ( painted.Status().Count(), 1u );
            ++triples;
         } );
      } );
   } );
   // All 7 × 7 × 7 = 343 combinations must have run.
   EXPECT_EQ( triples, 7 * 7 * 7 );
}

TEST( PaintDabEntry, HandlesWithoutAnImageOrOfNoTypePaintNothing )
{
   const auto start = ImageOfReal<pcl::FloatPixelTraits>( 6, 6, ColorSpace::Gray, 0.25 );
   const ImageVariant mask = Handle( ImageOfReal<pcl::UInt8PixelTraits>( 6, 6, ColorSpace::Gray, 1.0 ) );
   UnknownSampleImage unknown;
   const ImageVariant unknownHandle( &unknown );
   const BrushSettings brush = HardBrush( 2, 1.0f, 1 );

   // Each case leaves out the target or the source, or gives a mask of no type. When present, the
   // source is the same handle as the target.
   struct Case
   {
      const char* name;
      bool targetHasImage;
      bool sourceHasImage;
      const ImageVariant* mask;
   };
   const ImageVariant none;
   const Case cases[] = {
      { "no target", false, true, &none },
      { "no target, with a mask", false, true, &mask },
      { "no source", true, false, &none },
      { "no source, with a mask", true, false, &mask },
      { "a mask of no type", true, true, &unknownHandle },
   };
   for ( const Case& c : cases )
   {
      SCOPED_TRACE( c.name );
      ImageVariant target = Handle( start );
      const ImageVariant source = c.sourceHasImage ? target : ImageVariant();
      ImageVariant painted = c.targetHasImage ? target : ImageVariant();
      EXPECT_NO_THROW( PaintDab( painted, source, *c.mask, false, brush, At( 3, 3 ), DabOffset() ) );
      // The target still shares its data with start, so PaintDab neither wrote to it nor detached
      // it.
      EXPECT_TRUE( ImageOf<pcl::FloatPixelTraits>( target ).SharesDataWith( start ) );
      EXPECT_EQ( ImageOf<pcl::FloatPixelTraits>( target ).Status().Count(), 0u );
   }

   ImageVariant target = Handle( start );
   // An unknown source, and then an unknown target, are likewise passed over without throwing.
   EXPECT_NO_THROW( PaintDab( target, unknownHandle, ImageVariant(), false, brush, At( 3, 3 ), DabOffset() ) );
   ImageVariant unknownTarget( &unknown );
   EXPECT_NO_THROW( PaintDab( unknownTarget, target, ImageVariant(), false, brush, At( 3, 3 ), DabOffset() ) );
   EXPECT_TRUE( ImageOf<pcl::FloatPixelTraits>( target ).SharesDataWith( start ) );
   EXPECT_EQ( ImageOf<pcl::FloatPixelTraits>( target ).Status().Count(), 0u );
}

// Neither the offset nor the action index changes a sample, with or without a mask.
TEST( PaintDabEntry, OffsetAndActionIndexHaveNoEffect )
{
   const BrushSettings brush{ 4, 0.5f, 0.6f, 1 };
   const auto start = ImageOfReal<pcl::UInt16PixelTraits>( 12, 12, ColorSpace::RGB, 0.4 );
   const ImageVariant source = Handle( ImageOfReal<pcl::DoublePixelTraits>( 12, 12, ColorSpace::RGB, 0.2 ) );
   const ImageVariant grey = Handle( ImageOfReal<pcl::FloatPixelTraits>( 12, 12, ColorSpace::Gray, 0.7 ) );
   for ( const ImageVariant& mask : { ImageVariant(), grey } )
   {
      ImageVariant first = Handle( start );
      ImageVariant second = Handle( start );
      SequenceEntry stroke = At( 5, 6 );
      // The second dab differs from the first only by action index 3 and offset (31, −7).
      stroke.actionIndex = 3;
      PaintDab( first, source, mask, false, brush, At( 5, 6 ), DabOffset() );
      PaintDab( second, source, mask, false, brush, stroke, DabOffset{ 31, -7 } );
      EXPECT_TRUE( SamePixels( ImageOf<pcl::UInt16PixelTraits>( first ), ImageOf<pcl::UInt16PixelTraits>( second ) ) );
      // The result must differ from start, so the match above compares two painted images and not
      // two untouched ones.
      EXPECT_FALSE( SamePixels( ImageOf<pcl::UInt16PixelTraits>( first ), start ) );
   }
}

// The target may be its own source: the same as painting from a copy of it.
TEST( PaintDabEntry, TheTargetMayBeItsOwnSource )
{
   const BrushSettings brush{ 5, 0.6f, 0.8f, 0 };
   auto start = ImageOfReal<pcl::FloatPixelTraits>( 14, 14, ColorSpace::Gray, 0.0 );
   // Fills a gradient, (x × 14 + y) / 196, in which every pixel differs. A dab that read samples
   // it had already painted would then not match the copy.
   for ( int y = 0; y < 14; ++y )
      for ( int x = 0; x < 14; ++x )
         start( x, y ) = float( x * 14 + y ) / 196.0f;

   ImageVariant self = Handle( start );
   // Detaches this image from start, which must stay unchanged for the second run and the final
   // comparison.
   ImageOf<pcl::FloatPixelTraits>( self ).EnsureUnique();
   PaintDab( self, self, ImageVariant(), false, brush, At( 7, 7 ), DabOffset() );

   ImageVariant fromCopy = Handle( start );
   ImageOf<pcl::FloatPixelTraits>( fromCopy ).EnsureUnique();
   PaintDab( fromCopy, Handle( start ), ImageVariant(), false, brush, At( 7, 7 ), DabOffset() );

   EXPECT_TRUE( SamePixels( ImageOf<pcl::FloatPixelTraits>( self ), ImageOf<pcl::FloatPixelTraits>( fromCopy ) ) );
   EXPECT_FALSE( SamePixels( ImageOf<pcl::FloatPixelTraits>( self ), start ) );
}

} // namespace
