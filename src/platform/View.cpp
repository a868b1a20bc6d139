#include "platform/View.h"

#include "platform/Error.h"
#include "platform/HostServices.h"
#include "platform/ImageWindow.h"

namespace pcl
{

namespace
{

HostView* Checked( HostView* handle )
{
   if ( handle == nullptr )
      throw Error( "Invalid view: a null view handle." );
   return handle;
}

HostWindow* Checked( HostWindow* handle )
{
   if ( handle == nullptr )
      throw Error( "Invalid image window: a null window handle." );
   return handle;
}

} // namespace

bool View::IsPreview() const
{
   return Host().viewIsPreview( Checked( m_handle ) );
}

ImageVariant View::Image() const
{
   return ImageVariant( Host().viewImage( Checked( m_handle ) ) );
}

ImageWindow View::Window() const
{
   return ImageWindow( Host().viewWindow( Checked( m_handle ) ) );
}

void View::Lock() const
{
   Host().viewLock( Checked( m_handle ) );
}

void View::Unlock() const
{
   Host().viewUnlock( Checked( m_handle ) );
}

View ImageWindow::MainView() const
{
   return View( Host().windowMainView( Checked( m_handle ) ) );
}

ImageWindow ImageWindow::Mask() const
{
   return ImageWindow( Host().windowMask( Checked( m_handle ) ) );
}

bool ImageWindow::IsMaskEnabled() const
{
   return Host().windowIsMaskEnabled( Checked( m_handle ) );
}

bool ImageWindow::IsMaskInverted() const
{
   return Host().windowIsMaskInverted( Checked( m_handle ) );
}

} // namespace pcl
