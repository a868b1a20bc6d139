#pragma once

#include "platform/MetaParameter.h"

namespace pcl
{

// A table parameter: its columns are its children, in order. Tables belong to
// a process, never to another table.
class MetaTable : public MetaParameter
{
public:
   explicit MetaTable( MetaProcess* process ) : MetaParameter( process ) {}

   ParameterType Type() const override { return ParameterType::Table; }

   size_type ColumnCount() const noexcept { return Length(); }
   const MetaParameter* ColumnAt( size_type index ) const noexcept
   {
      // Only parameters attach to a table.
      return static_cast<const MetaParameter*>( ( *this )[index] );
   }
};

} // namespace pcl
