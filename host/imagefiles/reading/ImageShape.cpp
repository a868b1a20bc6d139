/*
 * Builds an image over samples already at a given memory: the shape's BITPIX picks the sample type
 * through DispatchFitsBitpix, and three or more planes make it RGB, fewer grey.
 */
#include "imagefiles/reading/ImageShape.h"

#include "imagefiles/FitsEncodings.h"

namespace corvane_host
{

pcl::ColorSpace ColorSpaceOfPlanes( long planes )
{
   return planes >= 3 ? pcl::ColorSpace::RGB : pcl::ColorSpace::Gray;
}

pcl::ImageVariant AdoptedFitsImage( const FitsImageShape& shape, std::shared_ptr<void> memory )
{
   pcl::ImageVariant image;
   DispatchFitsBitpix( shape.bitpix, [&]<class P>( std::type_identity<P> ) {
      image = pcl::ImageVariant::Owning( AdoptedImage<P>( shape, std::move( memory ) ) );
      return true;
   } );
   return image;
}

} // namespace corvane_host
