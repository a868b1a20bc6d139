#pragma once

// The blend of the direct painter for one sample below full strength: the
// source value s is blended toward the brush colour by the kernel weight w
// and the result is limited by the current value u, so that a white dab
// never darkens a sample and a black dab never lightens one. All in double,
// except the softness term, which is single precision.

#include "painting/SampleLanes.h"

#include <cstdint>

// What the softness contributes to every blend of a dab, worked out once:
// A = softness × 0.88 (formed in double, rounded to float). When A ≤ 0.25
// (single precision) the brush is steep: a white dab gains 2.5 − 6A where
// w > A, a black dab drops by 0.25 − A where w > 2A.
struct DirectBlendTerms
{
   float softnessTerm = 0.0f;      // A
   bool steep = false;             // A ≤ 0.25f
   double gainThreshold = 0.0;     // A, widened
   double offsetThreshold = 0.0;   // A + A in float, widened
   double steepGain = 1.0;         // 2.5 − 6A, with 6A = A × 6.0f widened
   double steepOffset = 0.0;       // 0.25 − A in double

   static DirectBlendTerms FromSoftness( float softness )
   {
      DirectBlendTerms terms;
      terms.softnessTerm = float( double( softness ) * 0.88 );
      const float a = terms.softnessTerm;
      terms.steep = a <= 0.25f;
      terms.gainThreshold = double( a );
      terms.offsetThreshold = double( a + a );
      terms.steepGain = 2.5 - double( a * 6.0f );
      terms.steepOffset = 0.25 - double( a );
      return terms;
   }

   // The white gain k of a pixel of weight w: 2.5 − 6A on a steep brush
   // where w > A, else 1 (and 1 × w is w, so k = 1 changes nothing).
   double WhiteGain( double w ) const { return steep && w > gainThreshold ? steepGain : 1.0; }

   // The black offset d of a pixel of weight w: 0.25 − A on a steep brush
   // where w > 2A, else 0 (and x − 0 is x, sign of zero included).
   double BlackOffset( double w ) const { return steep && w > offsetThreshold ? steepOffset : 0.0; }
};

// White: v = (1 − w)·s + k·w, limited to at most 1 (a NaN stays NaN); the
// result is the larger of u and v, v when u is NaN. With keepCurrentOnNaN
// (integer targets, whose u is never NaN) a NaN v keeps u instead. The
// prepared form takes 1 − w and k·w as the painter's loop forms them, as
// doubles or as lanes of them (SampleLanes.h).
template <bool keepCurrentOnNaN = false, class Real>
inline Real BlendWhitePrepared( Real u, Real s, Real oneMinusW, Real gainTimesW )
{
   Real v = oneMinusW * s + gainTimesW;
   v = v > 1.0 ? Real{} + 1.0 : v;
   if constexpr ( keepCurrentOnNaN )
      return u <= v ? v : u;
   else
      return u > v ? u : v;
}

template <bool keepCurrentOnNaN = false>
inline double BlendWhite( double u, double s, double w, double gain )
{
   return BlendWhitePrepared<keepCurrentOnNaN>( u, s, 1.0 - w, gain * w );
}

// Black: v = (1 − w)·s − d, raised to 0 when negative or NaN; the result is
// the smaller of u and v, v when u is NaN. Real is a double or lanes of them.
template <class Real>
inline Real BlendBlackPrepared( Real u, Real s, Real oneMinusW, double offset )
{
   Real v = oneMinusW * s - offset;
   v = v >= 0.0 ? v : Real{};
   return u < v ? u : v;
}

inline double BlendBlack( double u, double s, double w, double offset )
{
   return BlendBlackPrepared( u, s, 1.0 - w, offset );
}

// One blend, colour 0 painting black and any other colour white.
template <bool keepCurrentOnNaN = false>
inline double DirectBlend( double u, double s, double w, const DirectBlendTerms& terms, uint32_t color )
{
   if ( color != 0 )
      return BlendWhite<keepCurrentOnNaN>( u, s, w, terms.WhiteGain( w ) );
   return BlendBlack( u, s, w, terms.BlackOffset( w ) );
}
