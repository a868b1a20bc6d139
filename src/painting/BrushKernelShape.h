#pragma once

// The brush kernel one coefficient at a time, for those who need only some
// of its coefficients: a dab far larger than the image it lands on, and the
// swatch's preview. Each coefficient is the one BrushSettings::CreateKernel
// puts at the same place, bit for bit: the same single-precision formula,
// evaluated in the same order, then hardened and scaled alike.

#include "module/BrushRecords.h"
#include "painting/FloatEquality.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

class BrushKernelShape
{
public:
   // The kernel's coefficients reach 1/100 at the radius.
   static constexpr float edgeValue = 0.01f;

   // The shape exponent k = (1 − A) × 15 + 1 with A = softness × 0.88 (the
   // product in double, rounded to single precision): 16 for a hard brush,
   // 2.8 for the softest.
   static float ShapeExponent( float softness )
   {
      const float a = float( double( softness ) * 0.88 );
      return ( 1.0f - a ) * 15.0f + 1.0f;
   }

   explicit BrushKernelShape( const BrushSettings& brush )
      : m_point( brush.size == 0 ),
        m_hard( EqualOrNaN( brush.softness, 0.0f ) ),
        m_scaled( !EqualOrNaN( brush.opacity, 1.0f ) ),
        m_opacity( brush.opacity ),
        m_shape( ShapeExponent( brush.softness ) )
   {
      // σ = h (−k ln ε)^(−1/k), so that exp(−r^k / (k σ^k)) is ε at r = h.
      const float h = float( std::max( brush.size, 1 ) );
      const float sigma = h * std::pow( -m_shape * std::log( edgeValue ), -1.0f / m_shape );
      m_denominator = m_shape * std::pow( sigma, m_shape );
   }

   // The coefficient at row offset dy and column offset dx from the centre,
   // both within the kernel's half side, max(size, 1):
   //    exp(−r^k / (k σ^k)),  r = √(dx² + dy²),  all in single precision,
   // hardened and scaled by Finish. A kernel of size 0 holds only the
   // opacity, at its centre.
   float At( int32_t dy, int32_t dx ) const
   {
      if ( m_point )
         return dy == 0 && dx == 0 ? m_opacity : 0.0f;
      const float u = float( dx );
      const float v = float( dy );
      const float r = std::sqrt( u * u + v * v );
      return Finish( std::exp( -std::pow( r, m_shape ) / m_denominator ) );
   }

   // A shaped coefficient c as the kernel keeps it: at softness 0 (or NaN)
   // 1 where c, in double, is above 0.1 and 0 elsewhere; then, at any
   // opacity but 1 (or NaN), multiplied by the opacity in single precision.
   float Finish( float c ) const
   {
      if ( m_hard )
         c = double( c ) > 0.1 ? 1.0f : 0.0f;
      if ( m_scaled )
         c *= m_opacity;
      return c;
   }

   float ShapeExponent() const { return m_shape; }

private:
   bool m_point;
   bool m_hard;
   bool m_scaled;
   float m_opacity;
   float m_shape;
   float m_denominator = 0;
};
