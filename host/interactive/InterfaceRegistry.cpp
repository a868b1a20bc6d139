/*
 * Keeps the registry of interface windows and routes host events to the interfaces. Registration
 * reads each interface's identifier and features through the dispatch and makes its window;
 * lookups scan the windows in registration order. NotifyMask and LaunchInterface make each
 * interface call in its own CallInterface, so one failing call is reported and does not stop the
 * ones after it.
 */
#include "interactive/InterfaceRegistry.h"

#include "core/HostFunctionTable.h"
#include "core/ImageWindow.h"
#include "interactive/DynamicMode.h"
#include "interactive/InterfaceDispatch.h"

#include "platform/MetaModule.h"
#include "platform/View.h"

namespace corvane_host
{

InterfaceRegistry& InterfaceRegistry::Instance()
{
   // A function-local static, made on first use.
   static InterfaceRegistry registry;
   return registry;
}

void InterfaceRegistry::Register( const pcl::MetaModule& module )
{
   for ( const pcl::ProcessInterface* processInterface : module.Interfaces() )
      Register( const_cast<pcl::ProcessInterface&>( *processInterface ) );
}

void RegisterModuleInterfaces( const pcl::MetaModule& module )
{
   InterfaceRegistry::Instance().Register( module );
}

InterfaceWindow& InterfaceRegistry::Register( pcl::ProcessInterface& processInterface )
{
   std::string id;
   pcl::InterfaceFeatures features = 0;
   // The window is made even when this throws: if Id throws, the identifier stays empty and
   // features stay 0; if Features throws, the identifier read so far is kept.
   CallInterface( [&] {
      id = processInterface.Id().ToStdString();
      features = processInterface.Features();
   } );
   m_windows.push_back( std::make_unique<InterfaceWindow>( processInterface, id, features ) );
   return *m_windows.back();
}

InterfaceWindow* InterfaceRegistry::WindowOf( const pcl::ProcessInterface* processInterface ) const
{
   for ( const auto& window : m_windows )
      if ( &window->Interface() == processInterface )
         return window.get();
   return nullptr;
}

InterfaceWindow* InterfaceRegistry::ForProcess( const pcl::MetaProcess& process ) const
{
   for ( const auto& window : m_windows )
   {
      const pcl::MetaProcess* itsProcess = nullptr;
      // An interface whose Process throws counts as no match, and the scan goes on.
      CallInterface( [&] { itsProcess = window->Interface().Process(); } );
      if ( itsProcess == &process )
         return window.get();
   }
   return nullptr;
}

void InterfaceRegistry::NotifyMask( ImageWindow& window, MaskEvent event ) const
{
   // One view wrapper serves every interface notified.
   const pcl::View view( &window.MainView() );
   for ( const auto& interfaceWindow : m_windows )
   {
      pcl::ProcessInterface& processInterface = interfaceWindow->Interface();
      bool wants = false;
      // An interface whose query throws is treated as not wanting notifications.
      CallInterface( [&] { wants = processInterface.WantsMaskNotifications(); } );
      if ( !wants )
         continue;
      CallInterface( [&] {
         switch ( event )
         {
         case MaskEvent::Updated:
            processInterface.MaskUpdated( view );
            break;
         case MaskEvent::Enabled:
            processInterface.MaskEnabled( view );
            break;
         case MaskEvent::Disabled:
            processInterface.MaskDisabled( view );
            break;
         }
      } );
   }
}

bool LaunchInterface( InterfaceWindow& window, const pcl::MetaProcess& process )
{
   pcl::ProcessInterface& processInterface = window.Interface();
   bool launched = false;
   bool dynamic = false;
   unsigned flags = 0;
   // Launch may set dynamic and flags; a refusal (false) and a failure (thrown) both return false,
   // but only the failure is reported.
   if ( !CallInterface( [&] { launched = processInterface.Launch( process, nullptr, dynamic, flags ); } ) || !launched )
      return false;
   // FirstLaunch is consulted only after a successful launch, so settings load on the first launch
   // that succeeds.
   if ( window.FirstLaunch() )
      CallInterface( [&] { processInterface.LoadSettings(); } );
   window.Show();
   bool isDynamic = false;
   CallInterface( [&] { isDynamic = processInterface.IsDynamicInterface(); } );
   // Dynamic mode needs both the launch's request and the interface's own claim to be dynamic.
   if ( dynamic && isDynamic )
      DynamicMode::Instance().Enter( processInterface );
   return true;
}

} // namespace corvane_host
