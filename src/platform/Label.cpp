/*
 * Label forwards each text and alignment change to the host label that belongs to this control's
 * handle.
 */
#include "platform/Label.h"

#include "platform/HostServices.h"

namespace pcl
{

Label::Label( const String& text, Control& parent ) : Control( ControlKind::Label, parent )
{
   // An empty initial text skips the host call entirely.
   if ( !text.IsEmpty() )
      SetText( text );
}

void Label::SetText( const String& text )
{
   // The host takes UTF-8, so the text is converted on every call.
   Host().labelSetText( CheckedHandle(), text.ToUTF8().CString() );
}

void Label::SetTextAlignment( int alignment )
{
   Host().labelSetTextAlignment( CheckedHandle(), alignment );
}

} // namespace pcl
