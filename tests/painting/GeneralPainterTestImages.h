#pragma once

// Dab scales, image handles and combination names for the general painter's
// tests; the images, brushes and comparisons they share with other tests are
// in support/TestImages.h.

#include "painting/DabPainter.h"
#include "platform/ImageVariant.h"
#include "platform/SampleTypeDispatch.h"
#include "support/TestImages.h"

#include <sstream>
#include <string>
#include <type_traits>
#include <utility>

namespace generaltest
{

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
