/*
 * MessageBox stores the question and passes it whole to the host, which runs the modal dialog and
 * returns a button code.
 */
#include "platform/MessageBox.h"

#include "platform/HostServices.h"

namespace pcl
{

MessageBox::MessageBox( const String& text, const String& caption, StdIcon icon, StdButton button0,
                        StdButton button1, StdButton button2, int defaultButton, int escapeButton )
   : m_text( text ), m_caption( caption ), m_icon( icon ), m_buttons{ button0, button1, button2 },
     m_defaultButton( defaultButton ), m_escapeButton( escapeButton )
{
}

StdButton MessageBox::Execute() const
{
   auto buttonAt = [this]( int index ) {
      // Indices outside 0 to 2 become NoButton. For example, the default escapeButton of -1 sends
      // NoButton, which means no escape button.
      return index >= 0 && index < 3 ? int( m_buttons[index] ) : int( StdButton::NoButton );
   };
   // The host's int answer is cast straight back to StdButton.
   return StdButton( Host().messageBoxExecute( m_text.ToUTF8().CString(), m_caption.ToUTF8().CString(), int( m_icon ),
                                               int( m_buttons[0] ), int( m_buttons[1] ), int( m_buttons[2] ),
                                               buttonAt( m_defaultButton ), buttonAt( m_escapeButton ) ) );
}

} // namespace pcl
