/*
 * Compile-time facts of the seven sample types, read by templates through P::sample, P::component
 * and the three constants. Each struct is a set of type aliases and constants, with no data or
 * methods. isComplex, isFloat and bitsPerSample together tell the types apart. The two variable
 * templates at the end sort a traits type into integer or real floating-point samples.
 */
#pragma once

#include "platform/Complex.h"

#include <cstdint>
#include <type_traits>

namespace pcl
{

// Arithmetic facts of the seven sample types: the sample and component
// types, whether samples are complex or floating point, their size in bits
// and the largest sample value (1 for real types).

struct ComplexPixelTraits
{
   using sample = Complex<float>;
   using component = float;
   // bitsPerSample counts the bits of one component: 32 here as for float, so only isComplex
   // separates Complex<float> from float.
   static constexpr bool isComplex = true;
   static constexpr bool isFloat = true;
   static constexpr int bitsPerSample = 32;
};

struct DComplexPixelTraits
{
   using sample = Complex<double>;
   using component = double;
   static constexpr bool isComplex = true;
   static constexpr bool isFloat = true;
   static constexpr int bitsPerSample = 64;
};

struct FloatPixelTraits
{
   using sample = float;
   using component = float;
   static constexpr bool isComplex = false;
   static constexpr bool isFloat = true;
   static constexpr int bitsPerSample = 32;
};

struct DoublePixelTraits
{
   using sample = double;
   using component = double;
   static constexpr bool isComplex = false;
   static constexpr bool isFloat = true;
   static constexpr int bitsPerSample = 64;
};

struct UInt8PixelTraits
{
   using sample = uint8_t;
   using component = uint8_t;
   static constexpr bool isComplex = false;
   static constexpr bool isFloat = false;
   static constexpr int bitsPerSample = 8;
   // 255 = 2^8 - 1, the largest value the unsigned type holds; the 16- and 32-bit traits follow
   // the same rule.
   static constexpr sample maxSampleValue = 255;
};

struct UInt16PixelTraits
{
   using sample = uint16_t;
   using component = uint16_t;
   static constexpr bool isComplex = false;
   static constexpr bool isFloat = false;
   static constexpr int bitsPerSample = 16;
   static constexpr sample maxSampleValue = 65535;
};

struct UInt32PixelTraits
{
   using sample = uint32_t;
   using component = uint32_t;
   static constexpr bool isComplex = false;
   static constexpr bool isFloat = false;
   static constexpr int bitsPerSample = 32;
   static constexpr sample maxSampleValue = 4294967295u;
};

// True for the three UInt traits only.
template <class P>
inline constexpr bool IsIntegerPixelTraits = !P::isComplex && !P::isFloat;

// True for float and double only; the complex traits have isFloat set but are excluded by
// isComplex.
template <class P>
inline constexpr bool IsRealFloatPixelTraits = !P::isComplex && P::isFloat;

} // namespace pcl
