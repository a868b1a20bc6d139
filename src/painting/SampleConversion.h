#pragma once

// How a sample of each type reads as a real number, where 0 is black and 1
// is white, and how a real is written back into a sample. Every painter reads
// targets, sources and masks and writes targets through these, so the
// conversions are defined once.

#include "painting/SampleLanes.h"
#include "platform/PixelTraits.h"
#include "platform/PixelTraitsLUT.h"

#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>

// The double nearest to 1/4294967295, so that 4294967295 reads as exactly 1.
inline constexpr double uint32ToRealFactor = 1.0 / 4294967295.0;

// The full-strength white of the direct painter, before its scale to a type.
inline constexpr double fullStrengthFactor = 0.99999;

// Magnitude of a complex sample, in its own component precision:
// |re| when im is 0 or NaN, |im| when re is 0 or NaN, else the larger part
// times sqrt(1 + (smaller/larger)²).
template <typename C>
inline C ComplexMagnitude( const pcl::Complex<C>& z )
{
   const C a = std::abs( z.re );
   const C b = std::abs( z.im );
   if ( z.re == 0 || std::isnan( z.re ) )
      return b;
   if ( z.im == 0 || std::isnan( z.im ) )
      return a;
   if ( b > a )
   {
      const C r = a / b;
      return b * std::sqrt( r * r + C( 1 ) );
   }
   const C r = b / a;
   return a * std::sqrt( r * r + C( 1 ) );
}

namespace detail
{

// i/65535 for a 16-bit i, correctly rounded, without a division: i/65535 is
// i × 65537 / (2^32 − 1), whose binary expansion repeats i × 65537 every 32
// bits. Its first 32 bits (an exact product) plus the next 64 (one rounded
// product) round to the quotient itself; the check below proves it for
// every i when the module is compiled. Real is a double or lanes of them.
template <class Real>
inline constexpr Real SixteenBitQuotientOf( Real i )
{
   constexpr double leading = 0x1.0001p-16;           // 65537 / 2^32
   constexpr double trailing = 0x1.000100010001p-48;  // 65537 × (1 + 2^−32) / 2^64
   return i * leading + i * trailing;
}

inline constexpr double SixteenBitQuotient( uint32_t i )
{
   return SixteenBitQuotientOf( double( i ) );
}

inline constexpr bool SixteenBitQuotientsAreExact()
{
   for ( uint32_t i = 0; i < 65536; ++i )
      if ( SixteenBitQuotient( i ) != double( i ) / 65535.0 )
         return false;
   return true;
}

static_assert( SixteenBitQuotientsAreExact() );

// Whether entry i of the host's 16-bit table is i/65535 (the double
// quotient) for every i; checked once per table and remembered.
inline bool IsUInt16QuotientTable( const double* table )
{
   static std::atomic<const double*> exact{ nullptr };
   static std::atomic<const double*> inexact{ nullptr };
   if ( table == exact.load( std::memory_order_relaxed ) )
      return true;
   if ( table == inexact.load( std::memory_order_relaxed ) )
      return false;
   for ( uint32_t i = 0; i < 65536; ++i )
      if ( !( table[i] == double( i ) / 65535.0 ) )
      {
         inexact.store( table, std::memory_order_relaxed );
         return false;
      }
   exact.store( table, std::memory_order_relaxed );
   return true;
}

} // namespace detail

// Reads samples of type P as doubles. Holds the host's conversion table for
// 8 and 16-bit samples, so a painter makes one per dab, outside its loops.
// A 16-bit sample is read by computing i/65535 (SixteenBitQuotient) when
// the host's table holds exactly those quotients: the same values, without
// the loads from a 512 KiB table that a painting loop would scatter over,
// and without a division.
template <class P>
class SampleReader
{
public:
   using sample = typename P::sample;

   SampleReader()
   {
      if constexpr ( std::is_same_v<P, pcl::UInt8PixelTraits> )
         m_table = pcl::PixelTraitsTables().uint8ToDouble;
      else if constexpr ( std::is_same_v<P, pcl::UInt16PixelTraits> )
      {
         m_table = pcl::PixelTraitsTables().uint16ToDouble;
         if ( detail::IsUInt16QuotientTable( m_table ) )
            m_table = nullptr;
      }
   }

   double operator()( sample s ) const
   {
      if constexpr ( P::isComplex )
         return double( ComplexMagnitude( s ) );
      else if constexpr ( P::isFloat )
         return double( s );
      else if constexpr ( std::is_same_v<P, pcl::UInt32PixelTraits> )
         return double( s ) * uint32ToRealFactor;
      else if constexpr ( std::is_same_v<P, pcl::UInt16PixelTraits> )
         return m_table == nullptr ? detail::SixteenBitQuotient( s ) : m_table[s];
      else
         return m_table[s];
   }

   // The samples [first, first + lanes) as doubles, each as operator() reads it.
   template <int lanes>
   RealLanes<lanes> Lanes( const sample* first ) const
   {
      using vectors = LaneVectors<lanes>;
      if constexpr ( std::is_same_v<P, pcl::FloatPixelTraits> )
         return WidenLanes<lanes>( first );
      else if constexpr ( std::is_same_v<P, pcl::DoublePixelTraits> )
         return LoadLanes<lanes>( first );
      else
      {
         if constexpr ( std::is_same_v<P, pcl::UInt16PixelTraits> )
            if ( m_table == nullptr )
            {
               typename vectors::uint16 values;
               std::memcpy( &values, first, sizeof values );
               return detail::SixteenBitQuotientOf( __builtin_convertvector(
                  __builtin_convertvector( values, typename vectors::int32 ), RealLanes<lanes> ) );
            }
         RealLanes<lanes> values{};
         for ( int k = 0; k < lanes; ++k )
            values[k] = ( *this )( first[k] );
         return values;
      }
   }

private:
   const double* m_table = nullptr;
};

// Any sample as a double (one conversion; painters use a SampleReader).
template <class P>
inline double SampleToReal( typename P::sample s )
{
   return SampleReader<P>()( s );
}

namespace detail
{

// The integer nearest to p, ties to even, as its low 32 bits: adding 1.5 × 2^52
// leaves the rounded integer in the low bits of the sum's encoding.
inline uint32_t RoundedLowBits( double p )
{
   const double sum = p + 6755399441055744.0;
   uint64_t bits;
   std::memcpy( &bits, &sum, sizeof bits );
   return uint32_t( bits );
}

// p limited to [0, maximum]; a NaN becomes 0. Real is a double or lanes of
// them.
template <class Real>
inline Real ClampToSampleRange( Real p, double maximum )
{
   const Real zero{};
   p = p > maximum ? zero + maximum : p;
   return p > 0 ? p : zero;
}

} // namespace detail

// Writes a real into a sample of type P: the nearest float for 32-bit float,
// the value itself for 64-bit float, (v, +0) for complex samples, and for
// integer samples v × maximum rounded to nearest, ties to even. An integer
// result outside the sample range (only a masked blend with weights outside
// [0, 1] gives one) is stored as the nearest of 0 and the maximum.
template <class P>
inline typename P::sample RealToSample( double v )
{
   using sample = typename P::sample;
   if constexpr ( P::isComplex )
      return sample{ typename P::component( v ), typename P::component( 0 ) };
   else if constexpr ( P::isFloat )
      return sample( v );
   else
   {
      constexpr double maximum = double( P::maxSampleValue );
      const double p = detail::ClampToSampleRange( v * maximum, maximum );
      if constexpr ( std::is_same_v<P, pcl::UInt32PixelTraits> )
         return sample( std::llrint( p ) );
      else
         // The clamped value fits an int32, and rounds to it ties to even in
         // the default rounding mode by one conversion instruction (four or
         // eight at a time in the painters' loops), on every processor.
         return sample( __builtin_irint( p ) );
   }
}

// Lanes of reals written into samples of type P, each as RealToSample<P>
// writes it. An 8 or 16-bit sample is rounded by adding and subtracting
// 2^52, which leaves the clamped product rounded to nearest, ties to even,
// as the scalar conversion does; the integer then converts exactly.
template <class P, class Real>
inline std::array<typename P::sample, laneCountOf<Real>> LanesToSamples( const Real& v )
{
   constexpr int lanes = laneCountOf<Real>;
   using vectors = LaneVectors<lanes>;
   std::array<typename P::sample, lanes> samples;
   if constexpr ( std::is_same_v<P, pcl::FloatPixelTraits> )
   {
      const auto values = __builtin_convertvector( v, typename vectors::single );
      std::memcpy( samples.data(), &values, sizeof samples );
   }
   else if constexpr ( std::is_same_v<P, pcl::DoublePixelTraits> )
      std::memcpy( samples.data(), &v, sizeof samples );
   else if constexpr ( std::is_same_v<P, pcl::UInt8PixelTraits> || std::is_same_v<P, pcl::UInt16PixelTraits> )
   {
      constexpr double maximum = double( P::maxSampleValue );
      constexpr double roundingShift = 0x1p52;
      const Real rounded =
         ( detail::ClampToSampleRange( v * maximum, maximum ) + roundingShift ) - roundingShift;
      const auto integers = __builtin_convertvector( rounded, typename vectors::int32 );
      if constexpr ( std::is_same_v<P, pcl::UInt8PixelTraits> )
      {
         const auto values = __builtin_convertvector( integers, typename vectors::uint8 );
         std::memcpy( samples.data(), &values, sizeof samples );
      }
      else
      {
         const auto values = __builtin_convertvector( integers, typename vectors::uint16 );
         std::memcpy( samples.data(), &values, sizeof samples );
      }
   }
   else
      for ( int k = 0; k < lanes; ++k )
         samples[k] = RealToSample<P>( v[k] );
   return samples;
}

// Writes lanes of reals into the samples from first on.
template <class P, class Real>
inline void WriteLanes( typename P::sample* first, const Real& v )
{
   const auto samples = LanesToSamples<P>( v );
   std::memcpy( first, samples.data(), sizeof samples );
}

// What the direct painter stores where the brush is at full strength: the
// colour word, as a signed integer, times 0.99999 (times the maximum for
// integer samples, rounded to nearest, ties to even, low bits kept).
template <class P>
inline typename P::sample FullStrengthSample( uint32_t color )
{
   using sample = typename P::sample;
   const double c = double( int32_t( color ) );
   if constexpr ( P::isComplex )
      return sample{ typename P::component( c * fullStrengthFactor ), typename P::component( 0 ) };
   else if constexpr ( P::isFloat )
      return sample( c * fullStrengthFactor );
   else
   {
      constexpr double factor = fullStrengthFactor * double( P::maxSampleValue );
      const double p = c * factor;
      if constexpr ( std::is_same_v<P, pcl::UInt32PixelTraits> )
         return sample( uint64_t( std::llrint( p ) ) );
      else
         return sample( detail::RoundedLowBits( p ) );
   }
}
