#pragma once

// Vectors of a fixed number of lanes (GCC vector extensions), in which the
// painters' loops read, blend and write a block of samples at once
// (ForEachSampleBlock, SampleLoops.h). Each lane does what the scalar
// arithmetic does to one sample, in the same order, so a block gives the
// same results as a loop over its samples; the compiler turns each
// operation into vector instructions of the processor built for, or into
// several narrower ones.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

template <int lanes>
struct LaneVectors
{
   typedef double real __attribute__( ( vector_size( lanes * sizeof( double ) ) ) );
   typedef float single __attribute__( ( vector_size( lanes * sizeof( float ) ) ) );
   typedef int32_t int32 __attribute__( ( vector_size( lanes * sizeof( int32_t ) ) ) );
   typedef uint16_t uint16 __attribute__( ( vector_size( lanes * sizeof( uint16_t ) ) ) );
   typedef uint8_t uint8 __attribute__( ( vector_size( lanes * sizeof( uint8_t ) ) ) );
};

// lanes doubles.
template <int lanes>
using RealLanes = typename LaneVectors<lanes>::real;

// A vector of lanes doubles, each x.
template <int lanes>
inline RealLanes<lanes> BroadcastLanes( double x )
{
   return RealLanes<lanes>{} + x;
}

// The floats [first, first + lanes), widened to doubles.
template <int lanes>
inline RealLanes<lanes> WidenLanes( const float* first )
{
   typename LaneVectors<lanes>::single values;
   std::memcpy( &values, first, sizeof values );
   return __builtin_convertvector( values, RealLanes<lanes> );
}

// The doubles [first, first + lanes).
template <int lanes>
inline RealLanes<lanes> LoadLanes( const double* first )
{
   RealLanes<lanes> values;
   std::memcpy( &values, first, sizeof values );
   return values;
}

// The number of lanes of a vector of doubles.
template <class Real>
inline constexpr int laneCountOf = int( sizeof( Real ) / sizeof( double ) );

// Lanes of flags, one per sample: all bits set where a condition holds, 0
// where it does not.
template <int lanes>
using FlagLanes = typename LaneVectors<lanes>::int32;

namespace detail
{

template <size_t bytes>
struct SignedOfWidth;
template <>
struct SignedOfWidth<1> { using type = int8_t; };
template <>
struct SignedOfWidth<2> { using type = int16_t; };
template <>
struct SignedOfWidth<4> { using type = int32_t; };
template <>
struct SignedOfWidth<8> { using type = int64_t; };

} // namespace detail

// Lane by lane, a[k] where flags[k] is set and b[k] where it is not; samples
// of 1, 2, 4 or 8 bytes by their bits, without a branch.
template <class Sample, size_t lanes>
inline std::array<Sample, lanes> SelectLanes( const FlagLanes<int( lanes )>& flags, const std::array<Sample, lanes>& a,
                                              const std::array<Sample, lanes>& b )
{
   std::array<Sample, lanes> chosen;
   if constexpr ( sizeof( Sample ) <= 8 && ( sizeof( Sample ) & ( sizeof( Sample ) - 1 ) ) == 0 )
   {
      using bits = typename detail::SignedOfWidth<sizeof( Sample )>::type;
      typedef bits vector __attribute__( ( vector_size( lanes * sizeof( bits ) ) ) );
      vector va, vb;
      std::memcpy( &va, a.data(), sizeof va );
      std::memcpy( &vb, b.data(), sizeof vb );
      const vector pick = __builtin_convertvector( flags, vector );
      const vector result = ( va & pick ) | ( vb & ~pick );
      std::memcpy( chosen.data(), &result, sizeof result );
   }
   else
      for ( size_t k = 0; k < lanes; ++k )
         chosen[k] = flags[k] != 0 ? a[k] : b[k];
   return chosen;
}
