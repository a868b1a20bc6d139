/*
 * Default behaviour of a process instance. Operations a process has not implemented (assigning,
 * executing on a view, executing globally) throw or decline, with messages that name the process
 * id. The checks about a view all accept. No parameters are exposed. LaunchOn checks the window
 * and hands this instance to the host.
 */
#include "platform/ProcessImplementation.h"

#include "platform/Error.h"
#include "platform/HostServices.h"
#include "platform/ImageWindow.h"
#include "platform/MetaProcess.h"

namespace pcl
{

namespace
{
std::string ProcessName( const MetaProcess* process )
{
   // The placeholder lets error messages be built even for an instance made with a null process.
   return ( process != nullptr ) ? process->Id().ToStdString() : std::string( "<no process>" );
}
} // namespace

void ProcessImplementation::Assign( const ProcessImplementation& )
{
   throw Error( ProcessName( m_process ) + ": instances of this process cannot be assigned." );
}

bool ProcessImplementation::CanExecuteOn( const View&, String& ) const
{
   return true;
}

bool ProcessImplementation::IsHistoryUpdater( const View& ) const
{
   return true;
}

bool ProcessImplementation::IsMaskable( const View&, const ImageWindow& ) const
{
   return true;
}

UndoFlags ProcessImplementation::UndoMode( const View& ) const
{
   return UndoFlag::DefaultMode;
}

bool ProcessImplementation::BeforeExecution( View& )
{
   return true;
}

bool ProcessImplementation::ExecuteOn( View& )
{
   throw Error( ProcessName( m_process ) + ": instances of this process cannot be executed on views." );
}

void ProcessImplementation::AfterExecution( View& )
{
}

bool ProcessImplementation::CanExecuteGlobal( String& whyNot ) const
{
   // Gives the same text that ExecuteGlobal throws, so a host that asks first and one that just
   // executes report the same reason.
   whyNot = String( IsoString( ProcessName( m_process ) + " instances cannot be executed in the global context." ) );
   return false;
}

bool ProcessImplementation::ExecuteGlobal()
{
   throw Error( ProcessName( m_process ) + " instances cannot be executed in the global context." );
}

// These three defaults describe an instance with no parameters: no cell, no table to resize, no
// rows.
void* ProcessImplementation::LockParameter( const MetaParameter*, size_type )
{
   return nullptr;
}

bool ProcessImplementation::AllocateParameter( size_type, const MetaParameter*, size_type )
{
   return false;
}

ProcessImplementation::size_type ProcessImplementation::ParameterLength( const MetaParameter*, size_type ) const
{
   return 0;
}

bool ProcessImplementation::LaunchOn( const ImageWindow& window )
{
   if ( window.IsNull() )
      throw Error( "Invalid image window: a null window handle." );
   // The host receives this instance's address and the window's handle, and its answer is returned
   // unchanged.
   return Host().instanceLaunchOn( this, window.Handle() );
}

} // namespace pcl
