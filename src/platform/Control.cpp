/*
 * Control forwards each request to the host through CheckedHandle, so the null control raises
 * pcl::Error instead of reaching the host. Controls built with a kind and parent own a new host
 * control and destroy it. Event registration keeps the handler in the control and gives the host a
 * callback with this control as context.
 */
#include "platform/Control.h"

#include "platform/Error.h"
#include "platform/HostServices.h"
#include "platform/Sizer.h"

#include <string>

namespace pcl
{

namespace
{

// Display pixel ratios from this one up take the double-size pictures.
constexpr double doubleSizeResourceRatio = 1.5;

HostControl* CreateHostControl( ControlKind kind, const Control& parent )
{
   return Host().controlCreate( kind, parent.Handle() );
}

} // namespace

Control::Control( Control& parent ) : Control( ControlKind::Plain, parent )
{
}

Control::Control( ControlKind kind, Control& parent )
   : m_handle( CreateHostControl( kind, parent ) ), m_owned( true )
{
}

Control::~Control()
{
   // Only owned controls are destroyed. A wrapper of a host handle, such as an event's sender,
   // leaves the host control alive.
   if ( m_owned && m_handle != nullptr )
      Host().controlDestroy( m_handle );
}

Control& Control::Null()
{
   // Built once, on the first call, from a null handle and not owned, so its destructor releases
   // nothing.
   static Control nullControl( static_cast<HostControl*>( nullptr ) );
   return nullControl;
}

HostControl* Control::CheckedHandle() const
{
   HostControl* handle = Handle();
   if ( handle == nullptr )
      throw Error( "Invalid control: a null control handle." );
   return handle;
}

void Control::SetWindowTitle( const String& title )
{
   Host().controlSetWindowTitle( CheckedHandle(), title.ToUTF8().CString() );
}

void Control::SetObjectId( const IsoString& id )
{
   Host().controlSetObjectId( CheckedHandle(), id.CString() );
}

void Control::SetToolTip( const String& text )
{
   Host().controlSetToolTip( CheckedHandle(), text.ToUTF8().CString() );
}

void Control::SetSizer( Sizer& sizer )
{
   Host().controlSetSizer( CheckedHandle(), sizer.Handle() );
}

void Control::EnsureLayoutUpdated()
{
   Host().controlEnsureLayoutUpdated( CheckedHandle() );
}

void Control::AdjustToContents()
{
   Host().controlAdjustToContents( CheckedHandle() );
}

void Control::SetFixedSize( int width, int height )
{
   Host().controlSetFixedSize( CheckedHandle(), width, height );
}

void Control::SetFixedSize()
{
   // Reads the current size from the host and fixes the control at it.
   const Rect r = ClientRect();
   SetFixedSize( r.Width(), r.Height() );
}

Rect Control::ClientRect() const
{
   int width = 0;
   int height = 0;
   Host().controlSize( CheckedHandle(), &width, &height );
   return { 0, 0, width, height };
}

void Control::Enable( bool enable )
{
   Host().controlEnable( CheckedHandle(), enable );
}

void Control::Update()
{
   Host().controlUpdate( CheckedHandle() );
}

double Control::DisplayPixelRatio() const
{
   return Host().controlDisplayPixelRatio( CheckedHandle() );
}

String Control::ScaledResource( const String& path ) const
{
   // For example, a ratio of 1.25 returns the path unchanged, while 2.0 goes on to build the @2x
   // path.
   if ( DisplayPixelRatio() < doubleSizeResourceRatio )
      return path;
   const std::u16string_view text = path.View();
   const std::size_t dot = text.rfind( u'.' );
   const std::size_t slash = text.rfind( u'/' );
   // A dot before the last slash belongs to a directory, so the suffix goes at the end:
   // "icons.d/arrow" becomes "icons.d/arrow@2x".
   if ( dot == std::u16string_view::npos || ( slash != std::u16string_view::npos && dot < slash ) )
      return path + u"@2x";
   return String( text.substr( 0, dot ) ) + u"@2x" + String( text.substr( dot ) );
}

void Control::OnPaint( paint_event_handler handler, Control& receiver )
{
   // The callback reaches this handler through the this pointer passed as context. A later call
   // therefore replaces the handler, and the control must stay alive while the host can call back.
   m_onPaint = { handler, &receiver };
   Host().controlOnPaint(
      CheckedHandle(),
      []( void* context, HostControl* senderHandle, int x0, int y0, int x1, int y1 ) {
         const Control& self = *static_cast<Control*>( context );
         DispatchEvent( [&] {
            // The sender is a non-owning wrapper of the host's handle, so destroying it at the end
            // of the event leaves the host control alone.
            Control sender( senderHandle );
            self.m_onPaint( sender, Rect{ x0, y0, x1, y1 } );
         } );
      },
      this );
}

void Control::OnMousePress( mouse_button_event_handler handler, Control& receiver )
{
   m_onMousePress = { handler, &receiver };
   Host().controlOnMousePress(
      CheckedHandle(),
      []( void* context, HostControl* senderHandle, int x, int y, int button, unsigned buttons, unsigned modifiers ) {
         const Control& self = *static_cast<Control*>( context );
         DispatchEvent( [&] {
            Control sender( senderHandle );
            self.m_onMousePress( sender, Point{ x, y }, button, buttons, modifiers );
         } );
      },
      this );
}

} // namespace pcl
