#include "execution/SequenceReplayImpl.h"
#include "module/CorvaneInstance.h"
#include "module/CorvaneProcess.h"
#include "support/ModuleFixture.h"
#include "support/SampleTypeList.h"
#include "support/TestImages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{

using namespace test;

// A brush row and its dabs, as the interface records a stroke.
struct Stroke
{
   BrushSettings brush;
   std::vector<SequenceEntry> dabs;
};

CorvaneInstance MakeInstance( const std::vector<BrushSettings>& brushes, const std::vector<SequenceEntry>& rows )
{
   InstallCorvaneModuleOnce();
   CorvaneInstance instance( TheCorvaneProcess );
   for ( const BrushSettings& brush : brushes )
   {
      BrushAction action;
      action.settings = brush;
      instance.actions.Add( action );
   }
   for ( const SequenceEntry& row : rows )
      instance.sequence.Add( row );
   return instance;
}

SequenceEntry Row( uint32_t index, int32_t x, int32_t y )
{
   return { index, x, y };
}

// The replay as first described: every run starts from a full copy of the
// target, the source of each dab of a translucent brush.
template <class T, class M>
void ReferenceReplay( pcl::GenericImage<T>& target, const pcl::GenericImage<M>& mask, bool maskInverted,
                      const CorvaneInstance& instance )
{
   const DabScale scale = detail::ReplayScale( target, instance );
   const auto& rows = instance.sequence;
   for ( size_t row = 0; row < rows.Length(); )
   {
      const uint32_t index = rows[row].actionIndex;
      if ( index >= instance.actions.Length() )
         throw pcl::Error( "Invalid sequence index" );
      pcl::ImageVariant snapshot = pcl::ImageVariant::Owning( pcl::GenericImage<T>() );
      snapshot.Assign( pcl::ImageVariant( &target ) );
      const auto& settings = instance.actions[index].settings;
      const auto& source = settings.opacity < 1.0f ? static_cast<const pcl::GenericImage<T>&>( *snapshot ) : target;
      const DabOffset offset = detail::RunOffset( rows[row], instance.actions[index] );
      for ( ; row < rows.Length() && rows[row].actionIndex == index; ++row )
         PaintDabGeneral<T, T, M>( target, source, mask, maskInverted, settings, rows[row], offset, scale );
   }
}

// Overlapping strokes of translucent and opaque brushes, soft and hard, white
// and black, some partly outside a 40 × 30 image; stroke 0 comes back after
// stroke 1 as a run of its own.
CorvaneInstance OverlappingStrokes()
{
   return MakeInstance( { Brush( 6, 0.5f, 0.5f, 1 ), Brush( 4, 0.0f, 1.0f, 0 ), Brush( 5, 0.2f, 0.999f, 0 ) },
                        { Row( 0, 10, 10 ), Row( 0, 12, 11 ), Row( 0, 14, 12 ), Row( 1, 13, 12 ), Row( 1, 2, 1 ),
                          Row( 0, 16, 14 ), Row( 0, 38, 29 ), Row( 2, 20, 15 ), Row( 2, 21, 15 ),
                          Row( 2, -3, 20 ) } );
}

template <class T>
using ReplayAllTargets = test::TypedSuite<T>;
TYPED_TEST_SUITE( ReplayAllTargets, AllSampleTypes );

// Snapshots of only what the dabs read give the same pixels as full copies,
// alpha channels included, on every target type, and each dab advances the
// target's monitor once.
TYPED_TEST( ReplayAllTargets, MatchesFullSnapshotReplay )
{
   using T = TypeParam;
   const CorvaneInstance instance = OverlappingStrokes();
   for ( pcl::ColorSpace colorSpace : { pcl::ColorSpace::Gray, pcl::ColorSpace::RGB } )
   {
      pcl::GenericImage<T> replayed = NoiseImage<T>( 40, 30, colorSpace, 1, 7 );
      pcl::GenericImage<T> expected = NoiseImage<T>( 40, 30, colorSpace, 1, 7 );
      replayed.Status().Initialize( "test", instance.sequence.Length() );
      ApplySequence<T>( replayed, pcl::ImageVariant(), false, instance );
      ReferenceReplay<T, T>( expected, pcl::GenericImage<T>(), false, instance );
      EXPECT_TRUE( SamePixels( replayed, expected ) );
      EXPECT_EQ( replayed.Status().Count(), instance.sequence.Length() );
   }
}

TEST( SequenceReplay, TranslucentDabsOfOneRunDoNotAccumulate )
{
   // Two overlapping white dabs of opacity 0.999 blend from the image as it
   // was before the run; at opacity 1 the second blends from the first.
   for ( float opacity : { 0.999f, 1.0f } )
   {
      const CorvaneInstance instance =
         MakeInstance( { Brush( 5, 1.0f, opacity, 1 ) }, { Row( 0, 10, 10 ), Row( 0, 12, 10 ) } );
      pcl::Image image = ImageOfReal<pcl::FloatPixelTraits>( 24, 20, pcl::ColorSpace::Gray, 0.0 );
      ApplySequence<pcl::FloatPixelTraits>( image, pcl::ImageVariant(), false, instance );

      pcl::Image first = ImageOfReal<pcl::FloatPixelTraits>( 24, 20, pcl::ColorSpace::Gray, 0.0 );
      const pcl::Image blank = first;
      PaintDabDirect( first, blank, instance.actions[0].settings, Row( 0, 10, 10 ) );
      pcl::Image second = ImageOfReal<pcl::FloatPixelTraits>( 24, 20, pcl::ColorSpace::Gray, 0.0 );
      PaintDabDirect( second, blank, instance.actions[0].settings, Row( 0, 12, 10 ) );
      const float largestSingleDab = std::max( first( 11, 12 ), second( 11, 12 ) );
      if ( opacity < 1 )
         EXPECT_EQ( image( 11, 12 ), largestSingleDab );
      else
         EXPECT_GT( image( 11, 12 ), largestSingleDab );
   }
}

// Runs longer than the part of a run painted between two status reports,
// on four threads: a translucent run still blends every dab from the image
// as it was before the run, an opaque one from the image as painted so far,
// and a masked one weights every dab; each dab advances the monitor once.
TEST( SequenceReplay, LongRunsMatchReference )
{
   std::vector<SequenceEntry> rows;
   const int dabsPerRun = int( 2 * detail::dabsPerReport + 5 );
   for ( uint32_t run = 0; run < 2; ++run )
      for ( int dab = 0; dab < dabsPerRun; ++dab )
         rows.push_back( Row( run, 3 + ( dab * 7 ) % 55, 2 + ( dab * 5 + int( run ) * 11 ) % 37 ) );
   const CorvaneInstance instance = MakeInstance( { Brush( 9, 0.5f, 0.5f, 1 ), Brush( 8, 0.3f, 1.0f, 0 ) }, rows );
   const pcl::UInt8Image mask = NoiseImage<pcl::UInt8PixelTraits>( 60, 40, pcl::ColorSpace::Gray, 0, 37 );
   PaintingThreads pool( 4 );
   const PaintingThreadsScope scope( pool );
   for ( const pcl::UInt8Image* runMask : { static_cast<const pcl::UInt8Image*>( nullptr ), &mask } )
   {
      pcl::Image replayed = NoiseImage<pcl::FloatPixelTraits>( 60, 40, pcl::ColorSpace::RGB, 0, 41 );
      pcl::Image expected = NoiseImage<pcl::FloatPixelTraits>( 60, 40, pcl::ColorSpace::RGB, 0, 41 );
      replayed.Status().Initialize( "test", instance.sequence.Length() );
      const pcl::ImageVariant maskHandle( const_cast<pcl::UInt8Image*>( runMask ) );
      ApplySequence<pcl::FloatPixelTraits>( replayed, runMask != nullptr ? maskHandle : pcl::ImageVariant(), false,
                                            instance );
      ReferenceReplay<pcl::FloatPixelTraits, pcl::UInt8PixelTraits>(
         expected, runMask != nullptr ? *runMask : pcl::UInt8Image(), false, instance );
      EXPECT_TRUE( SamePixels( replayed, expected ) ) << ( runMask != nullptr ? "masked" : "unmasked" );
      EXPECT_EQ( replayed.Status().Count(), instance.sequence.Length() );
   }
}

TEST( SequenceReplay, EmptySequencePaintsNothing )
{
   const CorvaneInstance instance = MakeInstance( {}, {} );
   pcl::Image image = NoiseImage<pcl::FloatPixelTraits>( 8, 8, pcl::ColorSpace::Gray, 0, 3 );
   const pcl::Image before = NoiseImage<pcl::FloatPixelTraits>( 8, 8, pcl::ColorSpace::Gray, 0, 3 );
   ApplySequence<pcl::FloatPixelTraits>( image, pcl::ImageVariant(), false, instance );
   EXPECT_TRUE( SamePixels( image, before ) );
   EXPECT_EQ( image.Status().Count(), 0u );
}

// An index not below the number of brush rows stops the replay at its run,
// with the runs before it painted.
TEST( SequenceReplay, InvalidSequenceIndexKeepsEarlierRuns )
{
   for ( uint32_t bad : { 2u, 0xFFFFFFFFu } )
   {
      const std::vector<BrushSettings> brushes = { Brush( 3, 0.5f, 1.0f, 1 ), Brush( 2, 0.0f, 0.5f, 0 ) };
      const CorvaneInstance instance =
         MakeInstance( brushes, { Row( 0, 4, 4 ), Row( 1, 8, 4 ), Row( bad, 12, 4 ), Row( 0, 14, 6 ) } );
      const CorvaneInstance firstTwoRuns = MakeInstance( brushes, { Row( 0, 4, 4 ), Row( 1, 8, 4 ) } );

      pcl::Image image = NoiseImage<pcl::FloatPixelTraits>( 20, 10, pcl::ColorSpace::RGB, 0, 5 );
      pcl::Image expected = NoiseImage<pcl::FloatPixelTraits>( 20, 10, pcl::ColorSpace::RGB, 0, 5 );
      try
      {
         ApplySequence<pcl::FloatPixelTraits>( image, pcl::ImageVariant(), false, instance );
         ADD_FAILURE() << "no error for index " << bad;
      }
      catch ( const pcl::Error& error )
      {
         EXPECT_EQ( error.Message(), "Invalid sequence index" );
      }
      ApplySequence<pcl::FloatPixelTraits>( expected, pcl::ImageVariant(), false, firstTwoRuns );
      EXPECT_TRUE( SamePixels( image, expected ) );
   }
}

TEST( SequenceReplay, ScaleFollowsTheRecordedSize )
{
   struct Case
   {
      int32_t referenceWidth, referenceHeight;
      double sx, sy;
   };
   const Case cases[] = { { 0, 0, 1, 1 }, { 200, 200, 1, 1 }, { 100, 50, 2, 4 }, { 100, 0, 1, 1 },
                          { -100, 50, 1, 1 }, { 300, 800, 200.0 / 300, 0.25 } };
   const pcl::Image target = ImageOfReal<pcl::FloatPixelTraits>( 200, 200, pcl::ColorSpace::Gray, 0.0 );
   for ( const Case& c : cases )
   {
      CorvaneInstance instance = MakeInstance( {}, {} );
      instance.referenceWidth = c.referenceWidth;
      instance.referenceHeight = c.referenceHeight;
      const DabScale scale = detail::ReplayScale( target, instance );
      EXPECT_EQ( scale.x, c.sx );
      EXPECT_EQ( scale.y, c.sy );
      EXPECT_EQ( scale.x2, c.sx );
      EXPECT_EQ( scale.y2, c.sy );
   }
}

// A mask of another sample type than the target, and one of the target's
// own type, weight the dabs exactly as the general painter does.
TEST( SequenceReplay, MasksOfAnyTypeWeightTheDabs )
{
   const CorvaneInstance instance = OverlappingStrokes();
   const pcl::UInt16Image mask16 = NoiseImage<pcl::UInt16PixelTraits>( 40, 30, pcl::ColorSpace::Gray, 0, 11 );
   const pcl::Image maskFloat = NoiseImage<pcl::FloatPixelTraits>( 40, 30, pcl::ColorSpace::RGB, 0, 13 );
   for ( bool inverted : { false, true } )
   {
      pcl::Image replayed = NoiseImage<pcl::FloatPixelTraits>( 40, 30, pcl::ColorSpace::RGB, 0, 17 );
      pcl::Image expected = replayed;
      expected.EnsureUnique();
      ApplySequence<pcl::FloatPixelTraits>( replayed, pcl::ImageVariant( const_cast<pcl::UInt16Image*>( &mask16 ) ),
                                            inverted, instance );
      ReferenceReplay<pcl::FloatPixelTraits, pcl::UInt16PixelTraits>( expected, mask16, inverted, instance );
      EXPECT_TRUE( SamePixels( replayed, expected ) );

      pcl::Image replayedF = NoiseImage<pcl::FloatPixelTraits>( 40, 30, pcl::ColorSpace::RGB, 0, 17 );
      pcl::Image expectedF = replayedF;
      expectedF.EnsureUnique();
      ApplySequence<pcl::FloatPixelTraits>( replayedF,
                                            pcl::ImageVariant( const_cast<pcl::Image*>( &maskFloat ) ), inverted,
                                            instance );
      ReferenceReplay<pcl::FloatPixelTraits, pcl::FloatPixelTraits>( expectedF, maskFloat, inverted, instance );
      EXPECT_TRUE( SamePixels( replayedF, expectedF ) );
   }
}

// Scaled to a larger image, a translucent run paints on the general path,
// which takes no snapshot, as the reference does.
TEST( SequenceReplay, ScaledReplayMatchesReference )
{
   CorvaneInstance instance = OverlappingStrokes();
   instance.referenceWidth = 20;
   instance.referenceHeight = 15;
   pcl::UInt16Image replayed = NoiseImage<pcl::UInt16PixelTraits>( 40, 30, pcl::ColorSpace::RGB, 1, 19 );
   pcl::UInt16Image expected = replayed;
   expected.EnsureUnique();
   ApplySequence<pcl::UInt16PixelTraits>( replayed, pcl::ImageVariant(), false, instance );
   ReferenceReplay<pcl::UInt16PixelTraits, pcl::UInt16PixelTraits>( expected, pcl::UInt16Image(), false,
                                                                     instance );
   EXPECT_TRUE( SamePixels( replayed, expected ) );
}

// Brushes recorded on 400 × 400 and replayed on 1200 × 1200 paint at three
// times their size, far past radius 255, as far out along the dab's row as
// the kernel's formula reaches: a hard brush (built whole) where
// ε^((r/600)^16) passes 0.1, at 600 × 0.5^(1/16) ≈ 574.6; a soft one (built
// in part, as it overhangs the image) out to its radius, where it is ε.
TEST( SequenceReplay, ScaledBrushesPaintTheirWholeSize )
{
   struct Case
   {
      const char* name;
      BrushSettings brush;
      int32_t recordedX, recordedY;
      int32_t extent, tolerance;
   };
   const Case cases[] = {
      { "hard, radius 600", Brush( 200, 0.0f, 1.0f ), 200, 200, 574, 1 },
      { "softness 0.2, radius 900", Brush( 300, 0.2f, 1.0f ), 50, 200, 900, 0 },
   };
   for ( const Case& c : cases )
   {
      SCOPED_TRACE( c.name );
      CorvaneInstance instance = MakeInstance( { c.brush }, { Row( 0, c.recordedX, c.recordedY ) } );
      instance.referenceWidth = instance.referenceHeight = 400;
      pcl::Image image = ImageOfReal<pcl::FloatPixelTraits>( 1200, 1200, pcl::ColorSpace::Gray, 0.0 );
      ApplySequence<pcl::FloatPixelTraits>( image, pcl::ImageVariant(), false, instance );

      const int32_t x0 = 3 * c.recordedX;
      const float* row = image.PixelData( 0 ) + size_t( 3 * c.recordedY ) * 1200;
      int32_t extent = -1;
      for ( int32_t dx = 0; x0 + dx < 1200; ++dx )
      {
         if ( row[x0 + dx] == 0.0f )
            break;
         ASSERT_LE( row[x0 + dx], dx == 0 ? 1.0f : row[x0 + dx - 1] ) << "at " << dx;
         extent = dx;
      }
      EXPECT_NEAR( extent, c.extent, c.tolerance );
      EXPECT_EQ( row[x0 + extent + 1], 0.0f );
   }
}

TEST( SequenceReplay, RunEndsWhereTheIndexChanges )
{
   const CorvaneInstance instance = MakeInstance( { Brush( 2, 0.5f, 1.0f, 1 ), Brush( 2, 0.5f, 1.0f, 0 ) },
                                                  { Row( 0, 1, 1 ), Row( 0, 2, 2 ), Row( 1, 3, 3 ), Row( 0, 4, 4 ) } );
   pcl::Image image = ImageOfReal<pcl::FloatPixelTraits>( 8, 8, pcl::ColorSpace::Gray, 0.5 );
   RunSnapshot<pcl::FloatPixelTraits> snapshot( image );
   const pcl::Image noMask;
   const DabScale unit;
   EXPECT_EQ( ( ApplySequenceRun<pcl::FloatPixelTraits, pcl::FloatPixelTraits>( image, noMask, false, 0, {}, unit,
                                                                               instance, snapshot ) ),
              2u );
   EXPECT_EQ( ( ApplySequenceRun<pcl::FloatPixelTraits, pcl::FloatPixelTraits>( image, noMask, false, 2, {}, unit,
                                                                               instance, snapshot ) ),
              3u );
   EXPECT_EQ( ( ApplySequenceRun<pcl::FloatPixelTraits, pcl::FloatPixelTraits>( image, noMask, false, 3, {}, unit,
                                                                               instance, snapshot ) ),
              4u );
}

TEST( SequenceReplay, RunOffsetWrapsInsteadOfOverflowing )
{
   BrushAction action;
   action.anchorX = -5;
   action.anchorY = 7;
   const DabOffset offset = detail::RunOffset( Row( 0, INT32_MAX, INT32_MIN ), action );
   EXPECT_EQ( offset.x, INT32_MIN + 4 );
   EXPECT_EQ( offset.y, INT32_MAX - 6 );
}

} // namespace
