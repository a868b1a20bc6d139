/*
 * Every MetaProcess attaches to the registered module. Constructing one before a module exists
 * throws.
 */
#include "platform/MetaProcess.h"

#include "platform/Error.h"
#include "platform/MetaModule.h"
#include "platform/MetaParameter.h"

namespace pcl
{

namespace
{
MetaModule* ModuleForProcess()
{
   MetaModule* module = RegisteredModule();
   // This check runs inside the base initialiser, so nothing is attached when it fails.
   if ( module == nullptr )
      throw Error( "MetaProcess: Module not initialized - illegal MetaProcess instantiation." );
   return module;
}
} // namespace

MetaProcess::MetaProcess() : MetaObject( ModuleForProcess() )
{
}

const MetaParameter* MetaProcess::ParameterAt( size_type index ) const noexcept
{
   // Only parameters attach to a process.
   return static_cast<const MetaParameter*>( ( *this )[index] );
}

} // namespace pcl
