#pragma once

#include "interactive/InterfaceWindow.h"

#include <memory>
#include <vector>

namespace pcl
{
class MetaModule;
class MetaProcess;
} // namespace pcl

namespace corvane_host
{

class ImageWindow;

// What happened to a window's mask.
enum class MaskEvent
{
   Updated,  // set, changed, removed or inverted
   Enabled,
   Disabled
};

// The interfaces the host knows, each with its window, registered when their
// module is installed, in the module's order.
class InterfaceRegistry
{
public:
   static InterfaceRegistry& Instance();

   // Registers every interface of the module: reads its identifier and
   // feature flags and makes its window.
   void Register( const pcl::MetaModule& module );
   InterfaceWindow& Register( pcl::ProcessInterface& processInterface );

   // The window of an interface, or null for one never registered.
   InterfaceWindow* WindowOf( const pcl::ProcessInterface* processInterface ) const;
   // The first interface of a process, or null.
   InterfaceWindow* ForProcess( const pcl::MetaProcess& process ) const;

   const std::vector<std::unique_ptr<InterfaceWindow>>& Windows() const { return m_windows; }

   // Tells every interface that wants mask notifications that the mask of
   // the window changed, with the window's main view.
   void NotifyMask( ImageWindow& window, MaskEvent event ) const;

private:
   std::vector<std::unique_ptr<InterfaceWindow>> m_windows;
};

// Opens the interface window for a process as the host's Process menu does:
// the interface's Launch, after the first successful one its LoadSettings,
// and dynamic mode when the interface asks for it and is a dynamic one.
// False when the interface refused or failed (a failure is reported).
bool LaunchInterface( InterfaceWindow& window, const pcl::MetaProcess& process );

} // namespace corvane_host
