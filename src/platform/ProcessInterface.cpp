/*
 * Default behaviour of a process interface. The constructor ties the interface to the registered
 * module. The window handle is fetched from the host on first use and kept. Cancel and
 * BroadcastImageUpdated forward to the host. Launch accepts only the interface's own process.
 */
#include "platform/ProcessInterface.h"

#include "platform/Error.h"
#include "platform/HostServices.h"
#include "platform/MetaModule.h"
#include "platform/View.h"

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

// Control starts with a null handle; HostHandle supplies the real one later, when the host is
// asked for it.
ProcessInterface::ProcessInterface() : Control( static_cast<HostControl*>( nullptr ) ), MetaObject( ModuleForInterface() )
{
}

void ProcessInterface::Cancel()
{
   Host().interfaceCancel( this );
}

bool ProcessInterface::Launch( const MetaProcess& process, const ProcessImplementation*, bool& dynamic, unsigned& )
{
   dynamic = false;
   // Compares addresses: only the exact MetaProcess object returned by Process() is accepted.
   // Dynamic mode is never requested.
   return &process == Process();
}

bool ProcessInterface::ValidateProcess( const ProcessImplementation&, String& whyNot ) const
{
   whyNot = String();
   return true;
}

void ProcessInterface::BroadcastImageUpdated( const View& view )
{
   if ( view.IsNull() )
      throw Error( "Invalid view: a null view handle." );
   Host().interfaceBroadcastImageUpdated( view.Handle() );
}

HostControl* ProcessInterface::HostHandle() const
{
   // Asked of the host on first use and cached; the const_cast lets the const accessor fill the
   // cache.
   if ( m_handle == nullptr )
      const_cast<ProcessInterface*>( this )->m_handle = Host().interfaceWindow( this );
   return m_handle;
}

} // namespace pcl
