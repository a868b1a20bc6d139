#pragma once

#include "platform/Bitmap.h"
#include "platform/Control.h"

namespace pcl
{

// A flat button showing an icon.
class ToolButton : public Control
{
public:
   explicit ToolButton( Control& parent = Null() );
   // The button of a host handle, not owned (a handler's sender).
   explicit ToolButton( HostControl* handle ) : Control( handle ) {}

   // The host keeps its own copy of the icon.
   void SetIcon( const Bitmap& icon );

   // Called when the user clicks the button, with its check state.
   using click_event_handler = void ( Control::* )( ToolButton& sender, bool checked );
   void OnClick( click_event_handler handler, Control& receiver );

private:
   EventHandler<click_event_handler> m_onClick;
};

} // namespace pcl
