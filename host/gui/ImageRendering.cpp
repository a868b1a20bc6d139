#include "gui/ImageRendering.h"

#include "core/SampleValues.h"

#include "platform/GenericImage.h"
#include "platform/SampleTypeDispatch.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

namespace corvane_host
{

namespace
{

const QRgb background = qRgb( 64, 64, 64 );
const QColor maskTint( 255, 0, 0 );
constexpr double maskTintStrength = 0.5;

// The image row or column under the centre of each viewport pixel along one
// axis, -1 outside the image.
std::vector<int> SourceIndices( int first, int count, int imageLength, double origin, double zoom )
{
   std::vector<int> indices( count );
   for ( int i = 0; i < count; ++i )
   {
      const int k = int( std::floor( ( first + i + 0.5 - origin ) / zoom ) );
      indices[i] = k >= 0 && k < imageLength ? k : -1;
   }
   return indices;
}

// The line of the picture for row y of a rectangle placed at origin.
QRgb* PictureLine( QImage& picture, const QPoint& origin, int y )
{
   return reinterpret_cast<QRgb*>( picture.scanLine( origin.y() + y ) ) + origin.x();
}

void FillBackground( QImage& picture, const QPoint& origin, const QSize& size )
{
   for ( int y = 0; y < size.height(); ++y )
      std::fill_n( PictureLine( picture, origin, y ), size.width(), background );
}

// Asks the processor for the samples that the columns read from one image
// row of each plane, once per cache line. Below zoom 1 each screen pixel
// reads samples far from the last, and rendering a row while the next rows
// arrive costs far less than waiting for each sample in turn.
template <class S>
void PrefetchRow( const S* const planes[3], size_t offset, const std::vector<int>& columns )
{
   constexpr uintptr_t cacheLine = 64;
   uintptr_t lastLine = 0;
   for ( const int k : columns )
   {
      if ( k < 0 )
         continue;
      const uintptr_t line = reinterpret_cast<uintptr_t>( planes[0] + offset + size_t( k ) ) / cacheLine;
      if ( line == lastLine )
         continue;
      lastLine = line;
      for ( int c = 0; c < 3; ++c )
         __builtin_prefetch( planes[c] + offset + size_t( k ) );
   }
}

constexpr int rowsPrefetchedAhead = 2;

// Every pixel of the rectangle, placed at origin in the picture.
template <class P>
void RenderRows( const pcl::GenericImage<P>& image, const std::vector<int>& columns, const std::vector<int>& rows,
                 QImage& picture, const QPoint& origin )
{
   // The colour planes, the one grey plane three times over.
   const bool color = image.NumberOfNominalChannels() == 3;
   const typename P::sample* planes[3];
   for ( int c = 0; c < 3; ++c )
      planes[c] = image.PixelData( color ? c : 0 );
   const size_t width = size_t( image.Width() );
   for ( int y = 0; y < std::min( rowsPrefetchedAhead, int( rows.size() ) ); ++y )
      if ( rows[y] >= 0 )
         PrefetchRow( planes, size_t( rows[y] ) * width, columns );
   for ( int y = 0; y < int( rows.size() ); ++y )
   {
      const int ahead = y + rowsPrefetchedAhead;
      if ( ahead < int( rows.size() ) && rows[ahead] >= 0 )
         PrefetchRow( planes, size_t( rows[ahead] ) * width, columns );
      QRgb* line = PictureLine( picture, origin, y );
      if ( rows[y] < 0 )
      {
         std::fill_n( line, columns.size(), background );
         continue;
      }
      const size_t offset = size_t( rows[y] ) * width;
      const typename P::sample* red = planes[0] + offset;
      const typename P::sample* green = planes[1] + offset;
      const typename P::sample* blue = planes[2] + offset;
      for ( int x = 0; x < int( columns.size() ); ++x )
      {
         const int k = columns[x];
         line[x] = k >= 0 ? qRgb( DisplayByte<P>( red[k] ), DisplayByte<P>( green[k] ), DisplayByte<P>( blue[k] ) )
                          : background;
      }
   }
}

template <class P>
void TintRows( const pcl::GenericImage<P>& mask, bool inverted, const std::vector<int>& columns,
               const std::vector<int>& rows, QImage& picture, const QPoint& origin )
{
   for ( int y = 0; y < int( rows.size() ); ++y )
   {
      if ( rows[y] < 0 )
         continue;
      QRgb* line = PictureLine( picture, origin, y );
      for ( int x = 0; x < int( columns.size() ); ++x )
      {
         if ( columns[x] < 0 )
            continue;
         double pass = std::clamp( UnitValue<P>( mask( columns[x], rows[y] ) ), 0.0, 1.0 );
         if ( inverted )
            pass = 1 - pass;
         const double a = maskTintStrength * ( 1 - pass );
         const QColor c( line[x] );
         line[x] = qRgb( int( c.red() * ( 1 - a ) + maskTint.red() * a ),
                         int( c.green() * ( 1 - a ) + maskTint.green() * a ),
                         int( c.blue() * ( 1 - a ) + maskTint.blue() * a ) );
      }
   }
}

// Renders the viewport rectangle rect into picture with its corner at origin.
void RenderAt( QImage& picture, const QPoint& origin, const pcl::AbstractImage& image, const Viewport& viewport,
               const QRect& rect, const MaskOverlay& overlay )
{
   const pcl::DPoint imageOrigin = viewport.ImageToViewport( pcl::DPoint{ 0, 0 } );
   const std::vector<int> columns
      = SourceIndices( rect.left(), rect.width(), image.Width(), imageOrigin.x, viewport.Zoom() );
   const std::vector<int> rows
      = SourceIndices( rect.top(), rect.height(), image.Height(), imageOrigin.y, viewport.Zoom() );
   bool rendered = false;
   pcl::DispatchImage( image, [&]<class P>( const pcl::GenericImage<P>& typed ) {
      if constexpr ( !P::isComplex )
      {
         RenderRows( typed, columns, rows, picture, origin );
         rendered = true;
      }
   } );
   if ( !rendered )
      FillBackground( picture, origin, rect.size() );
   const bool maskFits = overlay.mask != nullptr && overlay.mask->Width() == image.Width()
                         && overlay.mask->Height() == image.Height();
   if ( maskFits )
      pcl::DispatchImage( *overlay.mask, [&]<class P>( const pcl::GenericImage<P>& typed ) {
         if constexpr ( !P::isComplex )
            TintRows( typed, overlay.inverted, columns, rows, picture, origin );
      } );
}

} // namespace

void RenderViewportInto( QImage& picture, const pcl::AbstractImage& image, const Viewport& viewport,
                         const QRect& rect, const MaskOverlay& overlay )
{
   RenderAt( picture, rect.topLeft(), image, viewport, rect, overlay );
}

QImage RenderViewport( const pcl::AbstractImage& image, const Viewport& viewport, const QRect& rect,
                       const MaskOverlay& overlay )
{
   QImage picture( rect.size(), QImage::Format_RGB32 );
   if ( picture.isNull() && !rect.isEmpty() )
      throw std::bad_alloc();  // how a QImage tells that its pixels could not be had
   RenderAt( picture, QPoint( 0, 0 ), image, viewport, rect, overlay );
   return picture;
}

} // namespace corvane_host
