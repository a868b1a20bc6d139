#pragma once

#include "platform/Geometry.h"
#include "platform/HostApi.h"

#include <functional>

namespace pcl
{
class ProcessInterface;
}

namespace corvane_host
{

class View;

// The host's dynamic mode: at most one interface owns the events and the
// drawing of the image views, and it names the views it works on as dynamic
// targets (core/DynamicTargets.h), which the host then protects from every
// other change. Leaving the mode clears the targets. Events of
// every view go to the interface while the mode lasts (the interface tells
// its views apart); outside it they go nowhere. Every call into the
// interface goes through the dispatch.
class DynamicMode
{
public:
   static DynamicMode& Instance();

   bool IsActive() const { return m_interface != nullptr; }
   pcl::ProcessInterface* Interface() const { return m_interface; }

   // Enters dynamic mode for the interface when its EnterDynamicMode agrees;
   // leaves the mode of another interface first. True when the interface is
   // in dynamic mode afterwards.
   bool Enter( pcl::ProcessInterface& processInterface );
   // Leaves dynamic mode: the interface's ExitDynamicMode, then no interface
   // and no dynamic targets. Nothing without dynamic mode.
   void Exit();

   // Called whenever dynamic mode begins or ends.
   void SetObserver( std::function<void()> observer ) { m_observer = std::move( observer ); }

   // Delivery of the events of a view, positions in image coordinates, the
   // buttons and modifiers in the platform's codes. While an execution runs
   // presses are refused (reported), moves, releases and keys not delivered.
   void MouseEnter( View& view );
   void MouseLeave( View& view );
   void MouseMove( View& view, pcl::DPoint position, unsigned buttons, unsigned modifiers );
   void MousePress( View& view, pcl::DPoint position, int button, unsigned buttons, unsigned modifiers );
   void MouseRelease( View& view, pcl::DPoint position, int button, unsigned buttons, unsigned modifiers );
   // True when the interface consumed the key.
   bool KeyPress( View& view, int key, unsigned modifiers );
   // Whether the interface draws over the rectangle (image coordinates), and
   // its drawing there.
   bool RequiresUpdate( View& view, const pcl::DRect& rect );
   void Paint( View& view, pcl::HostGraphics* graphics, const pcl::DRect& rect );

private:
   // Calls event( interface, view handle ) through the dispatch while an
   // interface is in dynamic mode.
   template <class Event>
   void Deliver( View& view, Event&& event );

   // Whether an execution holds the event back; a held press is reported.
   bool HeldByExecution( View& view, bool report ) const;

   // No interface and no dynamic targets any more.
   void Leave();

   pcl::ProcessInterface* m_interface = nullptr;
   std::function<void()> m_observer;
};

} // namespace corvane_host
