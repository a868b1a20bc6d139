#pragma once

#include <cmath>

// Exact equality in which a NaN on either side counts as equal: the rule for
// every comparison of factors, weights, softness and opacity in painting.
template <typename T>
inline bool EqualOrNaN( T a, T b )
{
   return a == b || std::isnan( a ) || std::isnan( b );
}
