#pragma once

#include "interactive/ControlObject.h"

#include "platform/ProcessInterface.h"

#include <string>

namespace corvane_host
{

// Follows what an interface window shows (the GUI's tool window does).
class InterfaceWindowObserver
{
public:
   virtual ~InterfaceWindowObserver() = default;
   virtual void TitleChanged() = 0;
   virtual void Shown() = 0;
};

// The host window of an interface, made when the interface is registered;
// its handle is what "ProcessInterface/Window" gives the interface. It keeps
// what the registration read (identifier and feature flags), the title the
// interface set, and whether the interface has been launched. The GUI gives
// it the interface's own control, the area of the window the interface fills;
// the module's control requests on the window go there.
class InterfaceWindow : public ControlHandle
{
public:
   InterfaceWindow( pcl::ProcessInterface& processInterface, std::string id, pcl::InterfaceFeatures features )
      : m_interface( processInterface ), m_id( std::move( id ) ), m_features( features ), m_title( m_id )
   {
   }

   InterfaceWindow( const InterfaceWindow& ) = delete;
   InterfaceWindow& operator=( const InterfaceWindow& ) = delete;

   pcl::ProcessInterface& Interface() const { return m_interface; }
   const std::string& Id() const { return m_id; }
   pcl::InterfaceFeatures Features() const { return m_features; }
   bool HasFeature( pcl::InterfaceFeatures feature ) const { return ( m_features & feature ) != 0; }

   const std::string& Title() const { return m_title; }
   void SetTitle( std::string title );

   bool IsShown() const { return m_shown; }
   void Show();

   // The instance file last stored from the window or imported into its
   // interface; empty for none.
   const std::string& InstancePath() const { return m_instancePath; }
   void SetInstancePath( std::string path ) { m_instancePath = std::move( path ); }

   // True once, at the first successful launch.
   bool FirstLaunch();

   void SetObserver( InterfaceWindowObserver* observer ) { m_observer = observer; }

   // The interface's own control (not owned); pcl::Error while the window is
   // shown nowhere.
   ControlObject& Control() override;
   void SetControl( ControlObject* control ) { m_control = control; }

private:
   pcl::ProcessInterface& m_interface;
   std::string m_id;
   pcl::InterfaceFeatures m_features;
   std::string m_title;
   bool m_shown = false;
   bool m_launched = false;
   std::string m_instancePath;
   InterfaceWindowObserver* m_observer = nullptr;
   ControlObject* m_control = nullptr;
};

} // namespace corvane_host
