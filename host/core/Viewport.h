#pragma once

#include "platform/Geometry.h"

namespace corvane_host
{

// How an image window shows its image: the zoom (viewport pixels per image
// pixel), the scroll position and the size of the viewport, in viewport
// pixels. Along an axis where the zoomed image is narrower than the viewport
// it is centred (on a whole pixel), else it starts at minus the scroll
// position. Conversions keep fractions.
class Viewport
{
public:
   double Zoom() const { return m_zoom; }
   // Throws pcl::Error unless 1/64 <= zoom <= 64.
   void SetZoom( double zoom );

   int ScrollX() const { return m_scrollX; }
   int ScrollY() const { return m_scrollY; }
   void SetScroll( int x, int y );

   int Width() const { return m_width; }
   int Height() const { return m_height; }
   void SetSize( int width, int height );
   void SetImageSize( int width, int height );

   // The zoomed image's size in viewport pixels (rounded up).
   int ContentWidth() const;
   int ContentHeight() const;

   pcl::DPoint ImageToViewport( pcl::DPoint p ) const;
   pcl::DPoint ViewportToImage( pcl::DPoint p ) const;
   pcl::DRect ImageToViewport( const pcl::DRect& r ) const;
   pcl::DRect ViewportToImage( const pcl::DRect& r ) const;
   double ImageScalarToViewport( double length ) const { return length * m_zoom; }
   double ViewportScalarToImage( double length ) const { return length / m_zoom; }

   // The zoom at which the whole image fits the viewport (at most 1).
   double FitZoom() const;

private:
   double OriginX() const;
   double OriginY() const;

   double m_zoom = 1;
   int m_scrollX = 0;
   int m_scrollY = 0;
   int m_width = 0;
   int m_height = 0;
   int m_imageWidth = 0;
   int m_imageHeight = 0;
};

} // namespace corvane_host
