#pragma once

// Vectors of a fixed number of lanes (GCC vector extensions), in which the
// painters' loops read, blend and write a block of samples at once
// (ForEachSampleBlock, SampleLoops.h). Each lane does what the scalar
// arithmetic does to one sample, in the same order, so a block gives the
// same results as a loop over its samples; the compiler turns each
// operation into vector instructions of the processor built for, or into
// several narrower ones.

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
