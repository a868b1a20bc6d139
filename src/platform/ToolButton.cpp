/*
 * Wraps a host tool button: setters pass the checked handle to the host, and a click comes back
 * through a captureless lambda that finds the button through the context pointer.
 */
#include "platform/ToolButton.h"

#include "platform/HostServices.h"

namespace pcl
{

ToolButton::ToolButton( Control& parent ) : Control( ControlKind::ToolButton, parent )
{
}

void ToolButton::SetIcon( const Bitmap& icon )
{
   Host().toolButtonSetIcon( CheckedHandle(), icon.Handle() );
}

void ToolButton::OnClick( click_event_handler handler, Control& receiver )
{
   m_onClick = { handler, &receiver };
   Host().toolButtonOnClick(
      CheckedHandle(),
      []( void* context, HostControl* senderHandle, bool checked ) {
         const ToolButton& self = *static_cast<ToolButton*>( context );
         DispatchEvent( [&] {
            // A non-owning wrapper of the host's sender handle.
            ToolButton sender( senderHandle );
            self.m_onClick( sender, checked );
         } );
      },
      this );
}

} // namespace pcl
