/*
 * Checks how MaskWeight reads a mask: which samples it skips, what weight the others give plain
 * and inverted, when an image counts as a mask at all, and how it addresses channels and rows.
 * Most checks go through Read, which wraps one sample in a 1×1 grey image, builds a MaskWeight
 * over it and asks for plane 0's sample at (0, 0). The typed suite repeats the shared rules for
 * every sample type. The tables then pin the float, complex and integer edge cases one sample at a
 * time.
 */
#include "painting/MaskWeight.h"

#include "support/SampleTypeList.h"
#include "support/TestImages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace test;

namespace
{

// The weight of one mask sample, or nothing when it is skipped.
struct Reading
{
   // True when Skips accepted the sample; weight is then left at 0 and is never compared.
   bool skipped;
   double weight;
};

template <class M>
Reading Read( typename M::sample s, bool inverted )
{
   const auto mask = FilledImage<M>( 1, 1, pcl::ColorSpace::Gray, s );
   const MaskWeight<M> weight( mask, inverted );
   // The sample is read back through the weight's own plane and addressing rather than taken from
   // s, so the value tested is the one MaskWeight sees.
   const typename M::sample q = weight.At( weight.Plane( 0 ), 0, 0 );
   if ( weight.Skips( q ) )
      return { true, 0.0 };
   return { false, weight.Weight( q ) };
}

// The top of each type's range: 1 + 0i for complex, 1 for real, maxSampleValue (255 for 8-bit) for
// integers; inverted, this is the skipped value.
template <class M>
typename M::sample FullScale()
{
   if constexpr ( M::isComplex )
      return { 1, 0 };
   else if constexpr ( M::isFloat )
      return 1;
   else
      return M::maxSampleValue;
}

template <class M>
using MaskWeightOfType = test::TypedSuite<M>;
TYPED_TEST_SUITE( MaskWeightOfType, AllSampleTypes );

TYPED_TEST( MaskWeightOfType, ZeroAndFullScaleAreTheSkipValues )
{
   using M = TypeParam;
   const auto zero = RealToSample<M>( 0.0 );
   const auto full = FullScale<M>();

   // Plain masks skip zero and inverted masks skip full scale, the two settings in which the
   // weight would be 0.
   EXPECT_TRUE( Read<M>( zero, false ).skipped );
   EXPECT_TRUE( Read<M>( full, true ).skipped );

   // The opposite settings are not skipped and weigh exactly 1.0, with no rounding, in every type.
   const Reading fullWeight = Read<M>( full, false );
   EXPECT_FALSE( fullWeight.skipped );
   EXPECT_EQ( fullWeight.weight, 1.0 );

   const Reading invertedZero = Read<M>( zero, true );
   EXPECT_FALSE( invertedZero.skipped );
   EXPECT_EQ( invertedZero.weight, 1.0 );
}

TYPED_TEST( MaskWeightOfType, AMidValueWeighsItsRealOrOneMinusIt )
{
   using M = TypeParam;
   const auto half = RealToSample<M>( 0.5 );
   // The expected weight comes from the sample actually stored, so for 8-bit the half is 128/255
   // rather than 0.5.
   const double r = SampleToReal<M>( half );

   const Reading plain = Read<M>( half, false );
   ASSERT_FALSE( plain.skipped );
   EXPECT_EQ( plain.weight, r );

   const Reading inverted = Read<M>( half, true );
   ASSERT_FALSE( inverted.skipped );
   EXPECT_EQ( inverted.weight, 1.0 - r );
}

TYPED_TEST( MaskWeightOfType, AnImageWithoutPixelsIsNoMask )
{
   using M = TypeParam;
   // Each geometry has a zero width, height or channel count, and both inversion settings must
   // report no mask.
   for ( const auto& geometry : std::vector<std::array<int, 3>>{ { 0, 4, 1 }, { 4, 0, 1 }, { 4, 4, 0 }, { 0, 0, 0 } } )
   {
      pcl::GenericImage<M> mask;
      mask.AllocateData( geometry[0], geometry[1], geometry[2], pcl::ColorSpace::Gray );
      EXPECT_FALSE( MaskWeight<M>( mask, false ).IsMasked() );
      EXPECT_FALSE( MaskWeight<M>( mask, true ).IsMasked() );
   }
   EXPECT_FALSE( MaskWeight<M>( pcl::GenericImage<M>(), false ).IsMasked() );
   // A 1×1 image whose only sample is the skip value still counts as a mask, so IsMasked follows
   // the geometry and not the contents.
   EXPECT_TRUE( MaskWeight<M>( FilledImage<M>( 1, 1, pcl::ColorSpace::Gray, RealToSample<M>( 0.0 ) ), false ).IsMasked() );
}

// One mask sample and its reading: skipped, or the weight it gives.
template <class M>
struct ReadingCase
{
   const char* name;
   typename M::sample sample;
   bool inverted;
   bool skipped;
   double weight;
};

template <class M, size_t N>
void ExpectReadings( const ReadingCase<M> ( &cases )[N] )
{
   for ( const ReadingCase<M>& c : cases )
   {
      SCOPED_TRACE( c.name );
      const Reading reading = Read<M>( c.sample, c.inverted );
      EXPECT_EQ( reading.skipped, c.skipped );
      // A skipped reading has no weight worth comparing, so the weight is checked only for samples
      // that are read.
      if ( !c.skipped )
      {
         EXPECT_EQ( reading.weight, c.weight );
      }
   }
}

TEST( MaskWeightFloat, SkipAndWeightOfEachSample )
{
   const float nan = std::numeric_limits<float>::quiet_NaN();
   const float tiny = std::numeric_limits<float>::denorm_min();
   // Negative zero is skipped like zero but weighs 1 inverted. NaN is skipped in both settings.
   // Values outside [0, 1] are neither skipped nor clamped: 2 gives 2 plain and 1 − 2 = −1
   // inverted.
   const ReadingCase<pcl::FloatPixelTraits> cases[] = {
      { "zero", 0.0f, false, true, 0 },
      { "negative zero", -0.0f, false, true, 0 },
      { "NaN", nan, false, true, 0 },
      { "NaN inverted", nan, true, true, 0 },
      { "smallest positive", tiny, false, false, double( tiny ) },
      { "one", 1.0f, false, false, 1.0 },
      { "one inverted", 1.0f, true, true, 0 },
      { "quarter", 0.25f, false, false, 0.25 },
      { "quarter inverted", 0.25f, true, false, 0.75 },
      { "two", 2.0f, false, false, 2.0 },
      { "two inverted", 2.0f, true, false, -1.0 },
      { "minus half", -0.5f, false, false, -0.5 },
      { "minus half inverted", -0.5f, true, false, 1.5 },
      { "negative zero inverted", -0.0f, true, false, 1.0 },
   };
   ExpectReadings( cases );
}

TEST( MaskWeightComplex, BothPartsDecideTheSkipAndTheMagnitudeWeighs )
{
   const float nan = std::numeric_limits<float>::quiet_NaN();
   // Skipping is decided on the sample, not on the weight: −1 + 0i and 0 + 1i inverted weigh 1 − 1
   // = 0 yet are read, while 1 + 0i is skipped. NaN + 0.5i is read with weight 0.5, while NaN + 0i
   // and 0 + NaN i are skipped.
   const ReadingCase<pcl::ComplexPixelTraits> cases[] = {
      { "0 + 0i", { 0, 0 }, false, true, 0 },
      { "0 + 0.5i", { 0, 0.5f }, false, false, 0.5 },
      { "1 + 0i inverted", { 1, 0 }, true, true, 0 },
      { "-1 + 0i inverted", { -1, 0 }, true, false, 0.0 },
      { "0 + 1i inverted", { 0, 1 }, true, false, 0.0 },
      { "0.6 + 0.8i", { 0.6f, 0.8f }, false, false, double( ComplexMagnitude( pcl::Complex<float>{ 0.6f, 0.8f } ) ) },
      { "3 + 4i", { 3, 4 }, false, false, 5.0 },
      { "NaN + 0i", { nan, 0 }, false, true, 0 },
      { "NaN + 0i inverted", { nan, 0 }, true, true, 0 },
      { "0 + NaN i", { 0, nan }, false, true, 0 },
      { "1 + NaN i inverted", { 1, nan }, true, true, 0 },
      { "NaN + 0.5i", { nan, 0.5f }, false, false, 0.5 },
      { "0.5 + 0i inverted", { 0.5f, 0 }, true, false, 0.5 },
   };
   ExpectReadings( cases );
}

TEST( MaskWeightInteger, OnlyTheSkipValueIsSkipped )
{
   // For 8-bit, every value strictly between 0 and 255 is read in both settings; 0 and 255 are the
   // skip values the typed suite covers.
   for ( int s = 1; s < 255; ++s )
   {
      EXPECT_FALSE( Read<pcl::UInt8PixelTraits>( uint8_t( s ), false ).skipped ) << s;
      EXPECT_FALSE( Read<pcl::UInt8PixelTraits>( uint8_t( s ), true ).skipped ) << s;
   }
   EXPECT_EQ( Read<pcl::UInt8PixelTraits>( 51, false ).weight, 51 / 255.0 );
   // 65534 inverted is not skipped and weighs only the remainder 1 − 65534/65535, about 1.5e-5.
   EXPECT_EQ( Read<pcl::UInt16PixelTraits>( 65534, true ).weight, 1.0 - 65534 / 65535.0 );
   EXPECT_EQ( Read<pcl::UInt32PixelTraits>( 4294967295u, false ).weight, 1.0 );
   // The top bit alone reads as the sample times uint32ToRealFactor, compared exactly.
   EXPECT_EQ( Read<pcl::UInt32PixelTraits>( 2147483648u, false ).weight, 2147483648.0 * uint32ToRealFactor );
   EXPECT_FALSE( Read<pcl::UInt32PixelTraits>( 4294967294u, true ).skipped );
}

TEST( MaskWeightChannels, GreyServesEveryChannelAndColourMapsChannelByChannel )
{
   const auto grey = FilledImage<pcl::FloatPixelTraits>( 2, 2, pcl::ColorSpace::Gray, 0.5f, 1 );
   const MaskWeight<pcl::FloatPixelTraits> greyWeight( grey, false );
   // A grey mask hands its single plane 0 to each colour channel j from 0 to 2.
   for ( int j = 0; j < 3; ++j )
      EXPECT_EQ( greyWeight.Plane( j ), grey.PixelData( 0 ) ) << j;

   const auto colour = FilledImage<pcl::FloatPixelTraits>( 2, 2, pcl::ColorSpace::RGB, 0.5f, 1 );
   const MaskWeight<pcl::FloatPixelTraits> colourWeight( colour, false );
   // An RGB mask maps each channel j to its own plane j.
   for ( int j = 0; j < 3; ++j )
      EXPECT_EQ( colourWeight.Plane( j ), colour.PixelData( j ) ) << j;
}

TEST( MaskWeightChannels, SamplesAreAddressedWithTheMasksOwnRowLength )
{
   auto mask = FilledImage<pcl::UInt16PixelTraits>( 5, 3, pcl::ColorSpace::Gray, 0 );
   mask( 3, 2 ) = 1234;
   const MaskWeight<pcl::UInt16PixelTraits> weight( mask, false );
   // The sample at (3, 2) sits at 2 × 5 + 3 = 13 in plane 0, so At steps rows by the mask's width
   // of 5.
   EXPECT_EQ( weight.At( weight.Plane( 0 ), 3, 2 ), 1234 );
   EXPECT_EQ( weight.Width(), 5 );
   EXPECT_EQ( weight.Height(), 3 );
}

} // namespace
