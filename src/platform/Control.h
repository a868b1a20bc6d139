#pragma once

#include "platform/ExceptionReport.h"
#include "platform/Font.h"
#include "platform/Geometry.h"
#include "platform/HostApi.h"
#include "platform/IsoString.h"
#include "platform/String.h"

#include <utility>

namespace pcl
{

class Control;
class Sizer;

// An event handler: an operation and the receiver it is called on.
template <typename Operation>
struct EventHandler
{
   Operation operation = nullptr;
   Control* receiver = nullptr;

   template <typename... Arguments>
   void operator()( Arguments&&... arguments ) const
   {
      ( receiver->*operation )( std::forward<Arguments>( arguments )... );
   }
};

// A window or control of the host, reached through its handle. A control made
// here (with a parent, the null control by default) is the module's and is
// released with it; one made from a handle belongs to the host. The null
// control has no handle; what it is asked to do fails with pcl::Error.
// Sizes are physical pixels: logical pixels times DisplayPixelRatio().
class Control
{
public:
   // A new plain control: an area the module paints and hears mouse presses
   // of. Without a parent it has none until a sizer places it.
   explicit Control( Control& parent = Null() );
   // The control of a host handle, not owned.
   explicit Control( HostControl* handle ) : m_handle( handle ) {}
   virtual ~Control();

   Control( const Control& ) = delete;
   Control& operator=( const Control& ) = delete;

   static Control& Null();

   bool IsNull() const { return Handle() == nullptr; }
   HostControl* Handle() const { return HostHandle(); }

   // Controls are the same when they have the same host handle.
   friend bool operator==( const Control& a, const Control& b ) { return a.Handle() == b.Handle(); }

   // The title of the window the control is shown in.
   void SetWindowTitle( const String& title );
   // A name by which the host finds the control.
   void SetObjectId( const IsoString& id );
   void SetToolTip( const String& text );

   // The sizer that lays out the control's children.
   void SetSizer( Sizer& sizer );
   void EnsureLayoutUpdated();
   // Resizes the control to what its contents need.
   void AdjustToContents();
   void SetFixedSize( int width, int height );
   // Fixes the control at its current size.
   void SetFixedSize();
   // (0, 0) to (width, height) of the client area.
   Rect ClientRect() const;

   void Enable( bool enable = true );
   void Disable() { Enable( false ); }
   // Asks the host to repaint the control.
   void Update();

   pcl::Font Font() const { return pcl::Font( CheckedHandle() ); }
   double DisplayPixelRatio() const;
   // The resource path of a picture at the control's resource scale: the
   // path as it is at display pixel ratios below 1.5, else the path of its
   // double-size version, "@2x" before the extension.
   String ScaledResource( const String& path ) const;

   // Handlers are operations of a receiver, called with the control the
   // event happened to (known by its handle) as the sender; exceptions they
   // throw are reported as the platform's dispatch reports them.
   using paint_event_handler = void ( Control::* )( Control& sender, const Rect& updateRect );
   using mouse_button_event_handler = void ( Control::* )( Control& sender, const Point& position, int button,
                                                           unsigned buttons, unsigned modifiers );
   void OnPaint( paint_event_handler handler, Control& receiver );
   void OnMousePress( mouse_button_event_handler handler, Control& receiver );

protected:
   // A new control of the kind, owned by this object.
   Control( ControlKind kind, Control& parent );

   // The host's handle; a control that the host makes later finds it here.
   virtual HostControl* HostHandle() const { return m_handle; }

   // The handle, or pcl::Error for the null control.
   HostControl* CheckedHandle() const;

   HostControl* m_handle = nullptr;

private:
   bool m_owned = false;
   EventHandler<paint_event_handler> m_onPaint;
   EventHandler<mouse_button_event_handler> m_onMousePress;
};

// Runs an event handler as the platform's dispatch does: what it throws is
// reported to the user (see ExceptionReport.h), not passed to the host.
template <class Handler>
void DispatchEvent( Handler&& handler )
{
   try
   {
      handler();
   }
   catch ( ... )
   {
      HandleCaughtException();
   }
}

} // namespace pcl
