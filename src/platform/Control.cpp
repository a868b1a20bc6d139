#include "platform/Control.h"

#include "platform/Error.h"
#include "platform/HostServices.h"

namespace pcl
{

namespace
{
HostControl* Checked( HostControl* handle )
{
   if ( handle == nullptr )
      throw Error( "Invalid control: a null control handle." );
   return handle;
}
} // namespace

Control& Control::Null()
{
   static Control nullControl;
   return nullControl;
}

void Control::SetWindowTitle( const String& title )
{
   Host().controlSetWindowTitle( Checked( Handle() ), title.ToUTF8().CString() );
}

} // namespace pcl
