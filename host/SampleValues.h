#pragma once

#include "platform/PixelTraits.h"

#include <cmath>
#include <cstdint>

namespace corvane_host
{

// A sample of a real type as a person reads it: floating-point samples as
// they are, integer samples over their type's maximum, so [0, 1] is the
// nominal range.
template <class P>
double UnitValue( typename P::sample s )
{
   if constexpr ( P::isFloat )
      return double( s );
   else
      return double( s ) / double( P::maxSampleValue );
}

// A sample shown as an 8-bit level: its unit value clipped to [0, 1], times
// 255, rounded.
template <class P>
uint8_t DisplayByte( typename P::sample s )
{
   const double v = UnitValue<P>( s );
   if ( !( v > 0 ) )
      return 0;
   if ( v >= 1 )
      return 255;
   return uint8_t( v * 255 + 0.5 );  // v * 255 is positive: rounds half up, as lround
}

} // namespace corvane_host
