#include "platform/ProcessInterface.h"

#include "platform/Error.h"
#include "platform/MetaModule.h"

namespace pcl
{

namespace
{
MetaModule* ModuleForInterface()
{
   MetaModule* module = RegisteredModule();
   if ( module == nullptr )
      throw Error( "ProcessInterface: Module not initialized - illegal ProcessInterface instantiation" );
   return module;
}
} // namespace

ProcessInterface::ProcessInterface() : MetaObject( ModuleForInterface() )
{
}

} // namespace pcl
