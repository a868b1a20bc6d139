/*
 * Maps points and rectangles between image and viewport coordinates: a coordinate times the zoom
 * plus the axis origin, and back, where the origin centres a narrow image or follows the scroll.
 */
#include "core/Viewport.h"

#include "platform/Error.h"

#include <algorithm>
#include <cmath>

namespace corvane_host
{

namespace
{

// Where the zoomed image starts along one axis.
double Origin( int viewportLength, int contentLength, int scroll )
{
   // Integer division centres on a whole pixel: viewport 101, content 50 gives 25.
   if ( contentLength < viewportLength )
      return double( ( viewportLength - contentLength ) / 2 );
   return -double( scroll );
}

} // namespace

void Viewport::SetZoom( double zoom )
{
   // Written as a negated test so NaN, which fails both comparisons, is refused too.
   if ( !( zoom >= 1.0 / 64 && zoom <= 64 ) )
      throw pcl::Error( "Invalid zoom factor " + std::to_string( zoom ) + ": it must lie between 1/64 and 64." );
   m_zoom = zoom;
}

void Viewport::SetScroll( int x, int y )
{
   m_scrollX = x;
   m_scrollY = y;
}

void Viewport::SetSize( int width, int height )
{
   // A negative size counts as 0; the image size is kept as given.
   m_width = std::max( 0, width );
   m_height = std::max( 0, height );
}

void Viewport::SetImageSize( int width, int height )
{
   m_imageWidth = width;
   m_imageHeight = height;
}

int Viewport::ContentWidth() const
{
   // Rounded up: 100 pixels at zoom 0.333 are 33.3, so 34.
   return int( std::ceil( m_imageWidth * m_zoom ) );
}

int Viewport::ContentHeight() const
{
   return int( std::ceil( m_imageHeight * m_zoom ) );
}

double Viewport::OriginX() const
{
   return Origin( m_width, ContentWidth(), m_scrollX );
}

double Viewport::OriginY() const
{
   return Origin( m_height, ContentHeight(), m_scrollY );
}

pcl::DPoint Viewport::ImageToViewport( pcl::DPoint p ) const
{
   return { OriginX() + p.x * m_zoom, OriginY() + p.y * m_zoom };
}

pcl::DPoint Viewport::ViewportToImage( pcl::DPoint p ) const
{
   return { ( p.x - OriginX() ) / m_zoom, ( p.y - OriginY() ) / m_zoom };
}

pcl::DRect Viewport::ImageToViewport( const pcl::DRect& r ) const
{
   const pcl::DPoint a = ImageToViewport( pcl::DPoint{ r.x0, r.y0 } );
   const pcl::DPoint b = ImageToViewport( pcl::DPoint{ r.x1, r.y1 } );
   return pcl::DRect{ a.x, a.y, b.x, b.y }.Ordered();
}

pcl::DRect Viewport::ViewportToImage( const pcl::DRect& r ) const
{
   const pcl::DPoint a = ViewportToImage( pcl::DPoint{ r.x0, r.y0 } );
   const pcl::DPoint b = ViewportToImage( pcl::DPoint{ r.x1, r.y1 } );
   return pcl::DRect{ a.x, a.y, b.x, b.y }.Ordered();
}

double Viewport::FitZoom() const
{
   // Any empty size leaves nothing to fit, so 1.
   if ( m_imageWidth <= 0 || m_imageHeight <= 0 || m_width <= 0 || m_height <= 0 )
      return 1;
   const double fit = std::min( double( m_width ) / m_imageWidth, double( m_height ) / m_imageHeight );
   // Example: 4000×2000 in 800×600 gives min(0.2, 0.3) = 0.2; the clamp keeps a small image at 1
   // and the result within SetZoom's range.
   return std::clamp( fit, 1.0 / 64, 1.0 );
}

} // namespace corvane_host
