#pragma once

#include "platform/MetaParameter.h"

#include <limits>

namespace pcl
{

// A numeric parameter with a default value and a valid range. The default
// range, the lowest to the highest finite double, stands for "no range": a
// host bounds such a parameter by its value type alone.
class MetaNumeric : public MetaParameter
{
public:
   using MetaParameter::MetaParameter;

   virtual double DefaultValue() const { return 0; }
   virtual double MinimumValue() const { return std::numeric_limits<double>::lowest(); }
   virtual double MaximumValue() const { return std::numeric_limits<double>::max(); }
};

class MetaInt32 : public MetaNumeric
{
public:
   using MetaNumeric::MetaNumeric;
   ParameterType Type() const override { return ParameterType::Int32; }
};

class MetaUInt32 : public MetaNumeric
{
public:
   using MetaNumeric::MetaNumeric;
   ParameterType Type() const override { return ParameterType::UInt32; }
};

// A 32-bit floating-point parameter. Precision is the number of decimal digits
// a host shows after the point.
class MetaFloat : public MetaNumeric
{
public:
   using MetaNumeric::MetaNumeric;
   ParameterType Type() const override { return ParameterType::Float; }

   virtual int Precision() const { return 3; }
};

} // namespace pcl
