/*
 * Measures text widths by asking the host with the owner control's handle.
 */
#include "platform/Font.h"

#include "platform/HostServices.h"

namespace pcl
{

int Font::Width( const String& text ) const
{
   return Host().fontWidth( m_owner, text.ToUTF8().CString() );
}

} // namespace pcl
