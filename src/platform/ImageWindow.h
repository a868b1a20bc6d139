#pragma once

#include "platform/Geometry.h"
#include "platform/HostApi.h"
#include "platform/View.h"

namespace pcl
{

// A handle to an image window of the host: its main view and its mask.
class ImageWindow
{
public:
   ImageWindow() = default;
   explicit ImageWindow( HostWindow* handle ) : m_handle( handle ) {}

   // The null window: no window at all.
   static ImageWindow Null() { return ImageWindow(); }

   // The window the user works in; the null window when there is none.
   static ImageWindow ActiveWindow();

   bool IsNull() const { return m_handle == nullptr; }
   HostWindow* Handle() const { return m_handle; }

   friend bool operator==( const ImageWindow& a, const ImageWindow& b ) { return a.m_handle == b.m_handle; }

   View MainView() const;

   // The view the window shows, and a change of it.
   View CurrentView() const;
   void SelectView( const View& view ) const;
   void BringToFront() const;

   // Redraw requests in image coordinates: the pixels of the rectangle changed
   // (Regenerate), or only what is drawn over them (Update).
   void RegenerateImageRect( double x0, double y0, double x1, double y1 ) const;
   void RegenerateImageRect( const DRect& rect ) const { RegenerateImageRect( rect.x0, rect.y0, rect.x1, rect.y1 ); }
   void UpdateImageRect( double x0, double y0, double x1, double y1 ) const;
   void UpdateImageRect( const DRect& rect ) const { UpdateImageRect( rect.x0, rect.y0, rect.x1, rect.y1 ); }
   void RegenerateViewport() const;

   // Physical screen pixels per logical pixel.
   double DisplayPixelRatio() const;

   // Image coordinates to viewport coordinates (zoom and scroll), in place;
   // lengths both ways (zoom only).
   void ImageToViewport( double& x, double& y ) const;
   double ImageScalarToViewport( double length ) const;
   double ViewportScalarToImage( double length ) const;

   // The window that serves as this window's mask; a null window when none.
   ImageWindow Mask() const;
   bool IsMaskEnabled() const;
   bool IsMaskInverted() const;

private:
   HostWindow* m_handle = nullptr;
};

} // namespace pcl
