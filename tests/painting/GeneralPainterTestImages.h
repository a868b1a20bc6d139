#pragma once

// Small images and brushes for the general painter's tests.

#include "module/BrushRecords.h"
#include "painting/DabPainter.h"
#include "painting/SampleConversion.h"
#include "platform/GenericImage.h"
#include "platform/ImageVariant.h"
#include "platform/SampleTypeDispatch.h"

#include <cstring>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>

namespace generaltest
{

// An image of the given geometry with every sample set to value.
template <class P>
pcl::GenericImage<P> FilledImage( int width, int height, pcl::ColorSpace colorSpace, typename P::sample value,
                                  int alphaChannels = 0 )
{
   pcl::GenericImage<P> image;
   const int colorChannels = colorSpace == pcl::ColorSpace::Gray ? 1 : 3;
   image.AllocateData( width, height, colorChannels + alphaChannels, colorSpace );
   image.Fill( value );
   return image;
}

// An image whose samples are all the sample nearest to the real value.
template <class P>
pcl::GenericImage<P> ImageOfReal( int width, int height, pcl::ColorSpace colorSpace, double value,
                                  int alphaChannels = 0 )
{
   return FilledImage<P>( width, height, colorSpace, RealToSample<P>( value ), alphaChannels );
}

// The same geometry and the same bits in every sample of every channel.
template <class P>
bool SamePixels( const pcl::GenericImage<P>& a, const pcl::GenericImage<P>& b )
{
   if ( a.Width() != b.Width() || a.Height() != b.Height() || a.NumberOfChannels() != b.NumberOfChannels() )
      return false;
   for ( int c = 0; c < a.NumberOfChannels(); ++c )
      if ( std::memcmp( a.PixelData( c ), b.PixelData( c ), a.NumberOfPixels() * sizeof( typename P::sample ) ) != 0 )
         return false;
   return true;
}

// A hard brush (softness 0): every kernel weight inside the disc is the opacity.
inline BrushSettings HardBrush( int32_t size, float opacity, uint32_t color )
{
   BrushSettings brush;
   brush.size = size;
   brush.softness = 0.0f;
   brush.opacity = opacity;
   brush.color = color;
   return brush;
}

inline SequenceEntry At( int32_t x, int32_t y )
{
   SequenceEntry position;
   position.x = x;
   position.y = y;
   return position;
}

inline DabScale Scale( double x, double y, double x2, double y2 )
{
   DabScale scale;
   scale.x = x;
   scale.y = y;
   scale.x2 = x2;
   scale.y2 = y2;
   return scale;
}

// Factors that take the general path without scaling anything.
inline DabScale UnscaledGeneral()
{
   return Scale( 1.0, 1.0, 2.0, 1.0 );
}

// Calls f(std::type_identity<P>{}) for each of the seven sample types, in order.
template <class F>
void ForEachSampleType( F&& f )
{
   [&]<class... Ts>( pcl::TypeList<Ts...> ) { ( f( std::type_identity<Ts>{} ), ... ); }( pcl::PixelTraitsList{} );
}

template <class P>
pcl::ImageVariant Handle( pcl::GenericImage<P> image )
{
   return pcl::ImageVariant::Owning( std::move( image ) );
}

template <class P>
pcl::GenericImage<P>& ImageOf( const pcl::ImageVariant& handle )
{
   return static_cast<pcl::GenericImage<P>&>( *handle );
}

// "T2 S4 M6": the sample-type indices of a combination, for failure messages.
inline std::string Combination( int target, int source, int mask = -1 )
{
   std::ostringstream text;
   text << 'T' << target << " S" << source;
   if ( mask >= 0 )
      text << " M" << mask;
   return text.str();
}

} // namespace generaltest
