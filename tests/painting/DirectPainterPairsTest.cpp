// Every target and source sample type together: one small dab per pair of
// the seven types, white and black, checked pixel by pixel against the
// blend of the samples read through SampleToReal.

#include "DirectPainterTestImages.h"
#include "painting/DirectBlend.h"
#include "painting/DirectPainter.h"
#include "platform/SampleTypeDispatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <type_traits>

namespace
{

using namespace directtest;
using namespace test;

template <class T, class S>
struct PixelPair
{
   using Target = T;
   using Source = S;
};

template <class... Lists>
struct Concat;
template <class... A>
struct Concat<testing::Types<A...>>
{
   using type = testing::Types<A...>;
};
template <class... A, class... B, class... Rest>
struct Concat<testing::Types<A...>, testing::Types<B...>, Rest...>
{
   using type = typename Concat<testing::Types<A..., B...>, Rest...>::type;
};

template <class T, class List>
struct PairsWith;
template <class T, class... S>
struct PairsWith<T, pcl::TypeList<S...>>
{
   using type = testing::Types<PixelPair<T, S>...>;
};

template <class List>
struct AllPairs;
template <class... T>
struct AllPairs<pcl::TypeList<T...>>
{
   using type = typename Concat<typename PairsWith<T, pcl::PixelTraitsList>::type...>::type;
};

using SampleTypePairs = AllPairs<pcl::PixelTraitsList>::type;

// A sample that reads as about value; complex samples get both parts, so
// that their magnitude is read and an untouched imaginary part shows.
template <class P>
typename P::sample SampleNear( double value )
{
   if constexpr ( P::isComplex )
      return { typename P::component( value * 0.6 ), typename P::component( value * 0.8 ) };
   else
      return RealToSample<P>( value );
}

// Distinct values per channel, so that a wrong channel map shows.
constexpr double targetValues[3] = { 0.2, 0.5, 0.8 };
constexpr double sourceValues[3] = { 0.6, 0.1, 0.35 };

// A 5 × 4 RGB image whose channel c is the sample near values[c] throughout.
template <class P>
pcl::GenericImage<P> ImageNear( const double ( &values )[3] )
{
   pcl::GenericImage<P> image;
   image.AllocateData( 5, 4, 3, pcl::ColorSpace::RGB );
   for ( int c = 0; c < 3; ++c )
      std::fill_n( image.PixelData( c ), image.NumberOfPixels(), SampleNear<P>( values[c] ) );
   return image;
}

// Radius 1: full strength at the centre, the threshold's lower neighbour,
// ordinary weights, zeros and a NaN.
const float nanWeight = std::numeric_limits<float>::quiet_NaN();

template <class Pair>
class DirectPainterPairs : public testing::Test
{
protected:
   using T = typename Pair::Target;
   using S = typename Pair::Source;

   // Paints the dab centred on (2, 1) and checks all pixels.
   static void PaintAndCheck( float softness, uint32_t color )
   {
      const float weights[9] = { 0.0f, 0.5f, 0.1f, 0.25f, 1.0f, 0.9949999451637268f, nanWeight, 0.0f, 0.75f };
      const BrushSettings brush = InstallKernel( { weights[0], weights[1], weights[2], weights[3], weights[4],
                                                   weights[5], weights[6], weights[7], weights[8] },
                                                 softness, color );
      pcl::GenericImage<T> target = ImageNear<T>( targetValues );
      const pcl::GenericImage<T> original = DeepCopy( target );
      const pcl::GenericImage<S> source = ImageNear<S>( sourceValues );
      PaintDabDirect( target, source, brush, At( 2, 1 ) );

      const DirectBlendTerms terms = DirectBlendTerms::FromSoftness( softness );
      for ( int y = 0; y < 4; ++y )
         for ( int x = 0; x < 5; ++x )
            for ( int c = 0; c < 3; ++c )
            {
               const auto before = std::as_const( original )( x, y, c );
               auto expected = before;
               const int dx = x - 2, dy = y - 1;
               if ( dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1 )
               {
                  const double w = weights[( dy + 1 ) * 3 + dx + 1];
                  if ( w > 0.995 )
                     expected = FullStrengthSample<T>( color );
                  else if ( w != 0 && !std::isnan( w ) )
                     expected = RealToSample<T>( DirectBlend<pcl::IsIntegerPixelTraits<T>>(
                        SampleToReal<T>( before ), SampleToReal<S>( std::as_const( source )( x, y, c ) ), w, terms,
                        color ) );
               }
               const auto actual = std::as_const( target )( x, y, c );
               EXPECT_TRUE( SameBits( actual, expected ) ) << "pixel (" << x << ", " << y << ") channel " << c;
               if constexpr ( T::isComplex )
               {
                  if ( !SameBits( actual, before ) )
                  {
                     EXPECT_FALSE( std::signbit( actual.im ) || actual.im != 0 );
                  }
               }
            }
      EXPECT_EQ( target.Status().Count(), 1u );
   }
};

TYPED_TEST_SUITE( DirectPainterPairs, SampleTypePairs );

TYPED_TEST( DirectPainterPairs, WhiteSteepBrush )
{
   TestFixture::PaintAndCheck( 0.1f, 1 );
}

TYPED_TEST( DirectPainterPairs, BlackSteepBrush )
{
   TestFixture::PaintAndCheck( 0.1f, 0 );
}

TYPED_TEST( DirectPainterPairs, WhiteSoftBrush )
{
   TestFixture::PaintAndCheck( 1.0f, 1 );
}

TYPED_TEST( DirectPainterPairs, BlackSoftBrush )
{
   TestFixture::PaintAndCheck( 1.0f, 0 );
}

} // namespace
