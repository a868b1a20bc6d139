/*
 * Forwards View and ImageWindow queries and commands to the host; every method with a stored
 * handle passes it through a Checked overload first, so a null handle raises pcl::Error with a
 * message naming the kind of handle. Handles the host returns are wrapped without checks.
 */
#include "platform/View.h"

#include "platform/Error.h"
#include "platform/HostServices.h"
#include "platform/ImageWindow.h"

namespace pcl
{

namespace
{

// Returns the handle unchanged so it can sit inline as a host argument; a default View fails here
// rather than reaching the host.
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

void View::GetSize( int& width, int& height ) const
{
   // The host fills width and height through their addresses.
   Host().viewGetSize( Checked( m_handle ), &width, &height );
}

void View::AddToDynamicTargets() const
{
   Host().viewAddToDynamicTargets( Checked( m_handle ) );
}

void View::RemoveFromDynamicTargets() const
{
   Host().viewRemoveFromDynamicTargets( Checked( m_handle ) );
}

void View::Lock() const
{
   Host().viewLock( Checked( m_handle ) );
}

void View::Unlock() const
{
   Host().viewUnlock( Checked( m_handle ) );
}

// The returned view isn't checked; a null one fails only when a checked method is called on it.
View ImageWindow::MainView() const
{
   return View( Host().windowMainView( Checked( m_handle ) ) );
}

ImageWindow ImageWindow::Mask() const
{
   return ImageWindow( Host().windowMask( Checked( m_handle ) ) );
}

// Static, with no handle of its own to check; the host's answer is wrapped as is, null included.
ImageWindow ImageWindow::ActiveWindow()
{
   return ImageWindow( Host().windowActive() );
}

View ImageWindow::CurrentView() const
{
   return View( Host().windowCurrentView( Checked( m_handle ) ) );
}

void ImageWindow::SelectView( const View& view ) const
{
   // When both handles are null, which error is thrown depends on the unspecified order of
   // argument evaluation in C++.
   Host().windowSelectView( Checked( m_handle ), Checked( view.Handle() ) );
}

void ImageWindow::BringToFront() const
{
   Host().windowBringToFront( Checked( m_handle ) );
}

void ImageWindow::RegenerateImageRect( double x0, double y0, double x1, double y1 ) const
{
   Host().windowRegenerateImageRect( Checked( m_handle ), x0, y0, x1, y1 );
}

void ImageWindow::UpdateImageRect( double x0, double y0, double x1, double y1 ) const
{
   Host().windowUpdateImageRect( Checked( m_handle ), x0, y0, x1, y1 );
}

void ImageWindow::RegenerateViewport() const
{
   Host().windowRegenerateViewport( Checked( m_handle ) );
}

double ImageWindow::DisplayPixelRatio() const
{
   return Host().windowDisplayPixelRatio( Checked( m_handle ) );
}

// Converts the point in place: the host writes back through the addresses of x and y.
void ImageWindow::ImageToViewport( double& x, double& y ) const
{
   Host().windowImageToViewport( Checked( m_handle ), &x, &y );
}

double ImageWindow::ImageScalarToViewport( double length ) const
{
   return Host().windowImageScalarToViewport( Checked( m_handle ), length );
}

double ImageWindow::ViewportScalarToImage( double length ) const
{
   return Host().windowViewportScalarToImage( Checked( m_handle ), length );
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
