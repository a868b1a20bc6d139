#pragma once

// The brush kernel's formula, one coefficient at a time: for the kernels
// beyond radius 255, which BrushSettings::CreateKernel builds from it, and
// for those who need only some coefficients: a dab far larger than the image
// it lands on, and the swatch's preview. Up to radius 255 each coefficient is
// the one the platform's VariableShapeFilter puts at the same place, bit for
// bit: the same single-precision formula, evaluated in the same order, then
// hardened and scaled alike.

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

   // Kernels up to this radius, those of every brush of the controls and of
   // every stored instance, keep the single-precision formula everywhere.
   static constexpr int32_t singlePrecisionRadius = 255;

   explicit BrushKernelShape( const BrushSettings& brush )
      : m_point( brush.size == 0 ),
        m_hard( EqualOrNaN( brush.softness, 0.0f ) ),
        m_scaled( !EqualOrNaN( brush.opacity, 1.0f ) ),
        m_opacity( brush.opacity ),
        m_shape( ShapeExponent( brush.softness ) ),
        m_radius( std::max( brush.size, 1 ) ),
        m_singlePrecisionOnly( m_radius <= singlePrecisionRadius )
   {
      // σ = h (−k ln ε)^(−1/k), so that exp(−r^k / (k σ^k)) is ε at r = h.
      const float h = float( m_radius );
      const float sigma = h * std::pow( -m_shape * std::log( edgeValue ), -1.0f / m_shape );
      const float sigmaPower = std::pow( sigma, m_shape );
      m_denominator = m_shape * sigmaPower;
      m_singlePrecisionDenominator =
         m_singlePrecisionOnly || ( std::isfinite( sigmaPower ) && std::isfinite( m_denominator ) );
   }

   // The coefficient at row offset dy and column offset dx from the centre,
   // both within the kernel's half side, max(size, 1), hardened and scaled
   // by Finish. A kernel of size 0 holds only the opacity, at its centre.
   float At( int32_t dy, int32_t dx ) const
   {
      if ( m_point )
         return dy == 0 && dx == 0 ? m_opacity : 0.0f;
      return Finish( Shaped( dy, dx ) );
   }

   // The coefficient at (dy, dx) before hardening and scaling:
   //    exp(−r^k / (k σ^k)),  r = √(dx² + dy²),  all in single precision,
   // which is ε^((r/h)^k). Beyond radius 255 single precision overflows
   // where r^k passes 3.4e38 (from r = 256 at k = 16) or k σ^k does (from
   // radius 282 at k = 16, 14,781 at k = 9.4, never at k = 2.8), giving 0, 1
   // or NaN; there, and only there, the coefficient is ε^((r/h)^k) in
   // double precision, rounded to single.
   float Shaped( int32_t dy, int32_t dx ) const
   {
      if ( m_singlePrecisionDenominator )
      {
         const float u = float( dx );
         const float v = float( dy );
         const float r = std::sqrt( u * u + v * v );
         const float power = std::pow( r, m_shape );
         // With r^k and k σ^k finite (and k σ^k ≥ 1 beyond radius 255), the
         // quotient is finite and c is no NaN.
         if ( m_singlePrecisionOnly || std::isfinite( power ) )
            return std::exp( -power / m_denominator );
      }
      return DoublePrecisionShaped( dy, dx );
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

   // Whether the kernel's coefficients are those of the single-precision
   // formula everywhere, as the platform's VariableShapeFilter gives them.
   bool IsSinglePrecisionOnly() const { return m_singlePrecisionOnly; }

private:
   // ε^((r/h)^k) = exp(ln ε × exp(k/2 × ln(r²/h²))), in double precision,
   // rounded to single. (A logarithm and an exponential cost less than the
   // power they replace; at r = h, ln 1 = 0 gives ε exactly.)
   float DoublePrecisionShaped( int32_t dy, int32_t dx ) const
   {
      const double y = dy;
      const double x = dx;
      const double h = m_radius;
      const double power = std::exp( 0.5 * double( m_shape ) * std::log( ( x * x + y * y ) / ( h * h ) ) );
      return float( std::exp( m_logEdgeValue * power ) );
   }

   bool m_point;
   bool m_hard;
   bool m_scaled;
   float m_opacity;
   float m_shape;
   int32_t m_radius;
   bool m_singlePrecisionOnly;
   bool m_singlePrecisionDenominator = true;
   float m_denominator = 0;
   double m_logEdgeValue = std::log( double( edgeValue ) );
};
