#include "gui/ImageRendering.h"

#include "SampleValues.h"

#include "platform/GenericImage.h"
#include "platform/SampleTypeDispatch.h"

#include <cmath>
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

template <class P>
void RenderRows( const pcl::GenericImage<P>& image, const std::vector<int>& columns, const std::vector<int>& rows,
                 QImage& picture )
{
   // The colour planes, the one grey plane three times over.
   const bool color = image.NumberOfNominalChannels() == 3;
   const typename P::sample* planes[3];
   for ( int c = 0; c < 3; ++c )
      planes[c] = image.PixelData( color ? c : 0 );
   const size_t width = size_t( image.Width() );
   for ( int y = 0; y < int( rows.size() ); ++y )
   {
      if ( rows[y] < 0 )
         continue;
      const size_t offset = size_t( rows[y] ) * width;
      const typename P::sample* red = planes[0] + offset;
      const typename P::sample* green = planes[1] + offset;
      const typename P::sample* blue = planes[2] + offset;
      auto* line = reinterpret_cast<QRgb*>( picture.scanLine( y ) );
      for ( int x = 0; x < int( columns.size() ); ++x )
      {
         const int k = columns[x];
         if ( k >= 0 )
            line[x] = qRgb( DisplayByte<P>( red[k] ), DisplayByte<P>( green[k] ), DisplayByte<P>( blue[k] ) );
      }
   }
}

template <class P>
void TintRows( const pcl::GenericImage<P>& mask, bool inverted, const std::vector<int>& columns,
               const std::vector<int>& rows, QImage& picture )
{
   for ( int y = 0; y < int( rows.size() ); ++y )
   {
      if ( rows[y] < 0 )
         continue;
      auto* line = reinterpret_cast<QRgb*>( picture.scanLine( y ) );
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

} // namespace

QImage RenderViewport( const pcl::AbstractImage& image, const Viewport& viewport, const QRect& rect,
                       const MaskOverlay& overlay )
{
   QImage picture( rect.size(), QImage::Format_RGB32 );
   picture.fill( background );
   const pcl::DPoint origin = viewport.ImageToViewport( pcl::DPoint{ 0, 0 } );
   const std::vector<int> columns
      = SourceIndices( rect.left(), rect.width(), image.Width(), origin.x, viewport.Zoom() );
   const std::vector<int> rows = SourceIndices( rect.top(), rect.height(), image.Height(), origin.y, viewport.Zoom() );
   pcl::DispatchImage( image, [&]<class P>( const pcl::GenericImage<P>& typed ) {
      if constexpr ( !P::isComplex )
         RenderRows( typed, columns, rows, picture );
   } );
   const bool maskFits = overlay.mask != nullptr && overlay.mask->Width() == image.Width()
                         && overlay.mask->Height() == image.Height();
   if ( maskFits )
      pcl::DispatchImage( *overlay.mask, [&]<class P>( const pcl::GenericImage<P>& typed ) {
         if constexpr ( !P::isComplex )
            TintRows( typed, overlay.inverted, columns, rows, picture );
      } );
   return picture;
}

} // namespace corvane_host
