#pragma once

#include "platform/MetaNumeric.h"

#include <cstdint>

namespace corvane_host
{

// Every parameter that is not a table is numeric (MetaInt32, MetaUInt32 or
// MetaFloat).
const pcl::MetaNumeric& AsNumeric( const pcl::MetaParameter& parameter );

// The values a numeric parameter accepts: the range of its value type,
// narrowed by the range it declares. A parameter that keeps the platform's
// default range (lowest to highest finite double) declares none.
struct ParameterLimits
{
   bool declared = false;  // the parameter declares a range of its own
   double minimum = 0;
   double maximum = 0;
};

ParameterLimits LimitsOf( const pcl::MetaNumeric& parameter );

} // namespace corvane_host
