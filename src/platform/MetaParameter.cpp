/*
 * A parameter must belong to a process or a table. RequiredParent throws before the MetaObject
 * base attaches anything.
 */
#include "platform/MetaParameter.h"

#include "platform/Error.h"
#include "platform/MetaProcess.h"
#include "platform/MetaTable.h"

namespace pcl
{

namespace
{
template <class Parent>
Parent* RequiredParent( Parent* parent )
{
   if ( parent == nullptr )
      throw Error( "MetaParameter: a parameter needs a process or a table to belong to." );
   return parent;
}
} // namespace

const char* ParameterTypeName( ParameterType type ) noexcept
{
   // Every ParameterType has a case here, so each maps to its own name.
   switch ( type )
   {
   case ParameterType::Table: return "Table";
   case ParameterType::Int32: return "Int32";
   case ParameterType::UInt32: return "UInt32";
   case ParameterType::Float: return "Float";
   }
   // This is reached only for values outside the enumeration.
   return "Unknown";
}

// A top-level parameter keeps m_table null.
MetaParameter::MetaParameter( MetaProcess* process ) : MetaObject( RequiredParent( process ) )
{
}

// A table is both the parameter's parent in the tree and the table returned by ParentTable.
MetaParameter::MetaParameter( MetaTable* table ) : MetaObject( RequiredParent( table ) ), m_table( table )
{
}

} // namespace pcl
