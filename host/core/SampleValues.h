#pragma once

#include "platform/PixelTraits.h"

#include <cmath>
#include <cstdint>

#if defined( __SSE2__ )
#include <emmintrin.h>
#endif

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

// The value clipped to [0, 1], NaN read as 0, without branches: the samples
// of a painted soft edge cross the limits from one pixel to the next, which
// a branch mispredicts, and a display reads thousands of them per frame.
inline double ClippedToUnit( double v )
{
#if defined( __SSE2__ )
   // max returns its second operand when either is NaN.
   return _mm_cvtsd_f64( _mm_min_sd( _mm_max_sd( _mm_set_sd( v ), _mm_setzero_pd() ), _mm_set_sd( 1.0 ) ) );
#else
   return v > 0 ? ( v < 1 ? v : 1 ) : 0;
#endif
}

// A sample shown as an 8-bit level: its unit value clipped to [0, 1], times
// 255, rounded.
template <class P>
uint8_t DisplayByte( typename P::sample s )
{
   const double v = ClippedToUnit( UnitValue<P>( s ) );
   return uint8_t( v * 255 + 0.5 );  // in [0.5, 255.5]: truncating rounds half up, as lround
}

} // namespace corvane_host
