#pragma once

// The sample types as GoogleTest type lists, for typed test suites. Only the
// GoogleTest binaries include this header (the benchmarks do not).

#include "platform/SampleTypeDispatch.h"

#include <gtest/gtest.h>

namespace test
{

// The GoogleTest type list of the types of a pcl::TypeList.
template <class List>
struct GoogleTestTypesOf;

template <class... Ts>
struct GoogleTestTypesOf<pcl::TypeList<Ts...>>
{
   using type = ::testing::Types<Ts...>;
};

// The fixture of a typed test suite that needs nothing but its type, named
// for the suite by an alias: template <class T> using Suite = TypedSuite<T>;
template <class T>
class TypedSuite : public ::testing::Test
{
};

// The seven sample types, in the dispatch's order.
using AllSampleTypes = GoogleTestTypesOf<pcl::PixelTraitsList>::type;

// The five sample types of real (not complex) samples.
using RealSampleTypes = ::testing::Types<pcl::FloatPixelTraits, pcl::DoublePixelTraits, pcl::UInt8PixelTraits,
                                         pcl::UInt16PixelTraits, pcl::UInt32PixelTraits>;

} // namespace test
