/*
 * Carries instances between interface windows and the workspace: it makes an interface's new
 * instance, stores it to a file or applies it to an image, and offers an existing instance to its
 * process's interface. Each call into an interface goes through CallInterface or RunReported, so
 * failures are reported and come back as false or a null pointer rather than as an exception.
 */
#include "interactive/InterfaceInstances.h"

#include "core/ImageWindow.h"
#include "core/UseGate.h"
#include "files/TextFiles.h"
#include "interactive/DynamicMode.h"
#include "interactive/InterfaceDispatch.h"
#include "interactive/InterfaceRegistry.h"
#include "interactive/Workspace.h"

#include "platform/Error.h"
#include "platform/MetaProcess.h"
#include "platform/ProcessImplementation.h"

namespace corvane_host
{

namespace
{

std::string ProcessIdOf( const pcl::ProcessImplementation& instance )
{
   // An instance without a process is named "(none)" in error texts.
   return instance.Process() != nullptr ? instance.Process()->Id().ToStdString() : std::string( "(none)" );
}

InterfaceWindow& InterfaceFor( const pcl::ProcessImplementation& instance )
{
   // The registry gives the first window registered for the process.
   InterfaceWindow* window = instance.Process() != nullptr ? InterfaceRegistry::Instance().ForProcess( *instance.Process() )
                                                           : nullptr;
   if ( window == nullptr )
      throw pcl::Error( "The process " + ProcessIdOf( instance ) + " has no interface to take the instance." );
   return *window;
}

// Validation, when the interface asks for it, then import; what the
// interface throws passes on.
bool ValidateAndImport( pcl::ProcessInterface& processInterface, const pcl::ProcessImplementation& instance )
{
   if ( processInterface.RequiresInstanceValidation() )
   {
      pcl::String whyNot;
      if ( !processInterface.ValidateProcess( instance, whyNot ) )
         throw pcl::Error( whyNot.IsEmpty() ? "The interface refused the instance." : whyNot.ToUTF8().ToStdString() );
   }
   return processInterface.ImportProcess( instance );
}

} // namespace

InstancePointer NewInstance( InterfaceWindow& window )
{
   InstancePointer instance;
   // When NewProcess throws, the pointer stays null and the failure has already been reported.
   CallInterface( [&] { instance.reset( window.Interface().NewProcess() ); } );
   return instance;
}

bool StoreNewInstance( InterfaceWindow& window, const std::string& path )
{
   InstancePointer instance = NewInstance( window );
   // Nothing is written when no instance was made, and the path is remembered only after the write
   // succeeded.
   if ( instance == nullptr || !RunReported( [&] { WriteFileAtomically( path, StoreInstance( *instance ) ); } ) )
      return false;
   window.SetInstancePath( path );
   return true;
}

bool ApplyNewInstance( InterfaceWindow& window, ImageWindow& target )
{
   InstancePointer instance = NewInstance( window );
   return instance != nullptr && RunReported( [&] { Workspace::Instance().Apply( *instance, target.MainView() ); } );
}

bool OfferInstance( const pcl::ProcessImplementation& instance )
{
   InterfaceWindow* window = nullptr;
   // The interface would paint the instance's strokes while the execution
   // paints.
   if ( !RunReported( [&] {
           // Inside RunReported, a refusal by the gate is reported and returns false before any
           // interface is looked up or launched.
           UseGate::RefuseInterfaceWork( "open an instance" );
           window = &InterfaceFor( instance );
        } ) )
      return false;
   // Process() is not null here, since InterfaceFor would have thrown; an interface already in
   // dynamic mode is not launched again.
   if ( DynamicMode::Instance().Interface() != &window->Interface() && !LaunchInterface( *window, *instance.Process() ) )
      return false;
   bool imported = false;
   // imported stays false when validation or import throws.
   CallInterface( [&] { imported = ValidateAndImport( window->Interface(), instance ); } );
   return imported;
}

} // namespace corvane_host
