/*
 * Works out the range a numeric parameter accepts as the intersection of its value type's range
 * and the range it declares.
 */
#include "core/ParameterLimits.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace corvane_host
{

namespace
{

template <typename T>
ParameterLimits TypeLimits()
{
   // UInt32, for instance, gives 0 to 4294967295; declared is left for LimitsOf to set.
   return { false, double( std::numeric_limits<T>::lowest() ), double( std::numeric_limits<T>::max() ) };
}

ParameterLimits ValueTypeLimits( pcl::ParameterType type )
{
   switch ( type )
   {
   case pcl::ParameterType::Int32: return TypeLimits<int32_t>();
   case pcl::ParameterType::UInt32: return TypeLimits<uint32_t>();
   case pcl::ParameterType::Float: return TypeLimits<float>();
   case pcl::ParameterType::Table: break;
   }
   // A table has no range, so both limits stay 0.
   return {};
}

} // namespace

const pcl::MetaNumeric& AsNumeric( const pcl::MetaParameter& parameter )
{
   return static_cast<const pcl::MetaNumeric&>( parameter );
}

ParameterLimits LimitsOf( const pcl::MetaNumeric& parameter )
{
   ParameterLimits limits = ValueTypeLimits( parameter.Type() );
   double minimum = parameter.MinimumValue();
   double maximum = parameter.MaximumValue();
   // Either bound off the double extremes counts as declared; a Float declaring -1e40 to 5 yields
   // float's lowest finite value to 5.
   limits.declared = minimum != std::numeric_limits<double>::lowest() || maximum != std::numeric_limits<double>::max();
   if ( limits.declared )
   {
      limits.minimum = std::max( limits.minimum, minimum );
      limits.maximum = std::min( limits.maximum, maximum );
   }
   return limits;
}

} // namespace corvane_host
