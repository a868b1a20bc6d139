#pragma once

#include "platform/AbstractImage.h"

#include <string>

namespace corvane_host
{

// How an image differs from the expected one: another width, height or
// number of channels, or the first sample whose value (in [0, 1] units,
// integers over their maximum) is further than tolerance from the expected
// one; NaN is as far from NaN as a sample from itself. Empty when they agree.
std::string ImageDifference( const pcl::AbstractImage& actual, const pcl::AbstractImage& expected, double tolerance );

} // namespace corvane_host
