/*
 * Compares two images sample by sample for the script's image checks, after turning each sample
 * into a unit value whatever its type. Width, height and channel count are checked first. The
 * samples are then walked channel by channel, row by row and column by column, and the first one
 * that disagrees ends the walk. The result is therefore at most one sentence per call, empty when
 * the images agree.
 */
#include "script/ImageComparison.h"

#include "core/SampleValues.h"

#include "platform/GenericImage.h"
#include "platform/SampleTypeDispatch.h"

#include <cmath>
#include <sstream>

namespace corvane_host
{

namespace
{

// The unit value of sample (x, y) of channel c, whatever the sample type.
double UnitSample( const pcl::AbstractImage& image, int x, int y, int c )
{
   double value = 0;
   // DispatchImage calls the lambda with the image's concrete sample type; for complex types the
   // branch is compiled out and value stays 0.
   pcl::DispatchImage( image, [&]<class P>( const pcl::GenericImage<P>& typed ) {
      if constexpr ( !P::isComplex )
         value = UnitValue<P>( typed( x, y, c ) );
   } );
   return value;
}

// Within the tolerance; NaN agrees with NaN (an image holding NaN equals its
// own file), an infinity with the same infinity.
bool Agree( double actual, double expected, double tolerance )
{
   // The == test is what lets equal infinities agree: +inf minus +inf is NaN, which fails the fabs
   // test. NaN against 1 fails all three tests.
   return actual == expected || std::fabs( actual - expected ) <= tolerance
          || ( std::isnan( actual ) && std::isnan( expected ) );
}

std::string Geometry( const pcl::AbstractImage& image )
{
   return std::to_string( image.Width() ) + "x" + std::to_string( image.Height() ) + " pixels, "
          + std::to_string( image.NumberOfChannels() ) + " channels";
}

} // namespace

std::string ImageDifference( const pcl::AbstractImage& actual, const pcl::AbstractImage& expected, double tolerance )
{
   if ( actual.Width() != expected.Width() || actual.Height() != expected.Height()
        || actual.NumberOfChannels() != expected.NumberOfChannels() )
      return "the image has " + Geometry( actual ) + ", the expected one " + Geometry( expected );
   for ( int c = 0; c < actual.NumberOfChannels(); ++c )
      for ( int y = 0; y < actual.Height(); ++y )
         for ( int x = 0; x < actual.Width(); ++x )
         {
            const double a = UnitSample( actual, x, y, c );
            const double e = UnitSample( expected, x, y, c );
            if ( !Agree( a, e, tolerance ) )
            {
               std::ostringstream text;
               // Seventeen significant digits print any two distinct doubles differently, so 0.5
               // and 0.50000001 do not both show as 0.5 with the default six.
               text.precision( 17 );
               text << "sample (" << x << ", " << y << ") of channel " << c << " is " << a << ", expected " << e;
               return text.str();
            }
         }
   return std::string();
}

} // namespace corvane_host
