#pragma once

#include "platform/IsoString.h"
#include "platform/MetaObject.h"

namespace pcl
{

class MetaProcess;
class MetaTable;

// The value types of process parameters.
enum class ParameterType
{
   Table,
   Int32,
   UInt32,
   Float
};

// The name of a parameter type as the host shows it ("Table", "Int32", ...).
const char* ParameterTypeName( ParameterType type ) noexcept;

// One process parameter: a top-level parameter of a process or a column of a
// table. Instances answer for it by its address (ProcessImplementation).
class MetaParameter : public MetaObject
{
public:
   explicit MetaParameter( MetaProcess* process );
   explicit MetaParameter( MetaTable* table );

   virtual IsoString Id() const = 0;
   virtual ParameterType Type() const = 0;

   // The table this parameter is a column of, or null for a top-level one.
   const MetaTable* ParentTable() const noexcept { return m_table; }

private:
   const MetaTable* m_table = nullptr;
};

} // namespace pcl
