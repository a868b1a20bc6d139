#pragma once

#include "platform/ImageVariant.h"

#include <cstddef>
#include <cstdlib>
#include <memory>

namespace corvane_host
{

// The sample encoding (its BITPIX) and geometry of a FITS image about to be
// decoded, and the samples of its largest tile (0 when not compressed): what
// the worker tells the host before the samples.
struct FitsImageShape
{
   int bitpix = 0;
   long width = 0;
   long height = 0;
   long planes = 0;
   long tileSamples = 0;

   std::size_t Bytes() const { return std::size_t( std::abs( bitpix ) / 8 ) * width * height * planes; }
};

// The image of that shape whose samples are at memory (adopted), plane after
// plane.
pcl::ImageVariant AdoptedFitsImage( const FitsImageShape& shape, std::shared_ptr<void> memory );

// The color space of an image of that many planes: RGB from 3 on, else grey.
pcl::ColorSpace ColorSpaceOfPlanes( long planes );

// The same, of the sample type P.
template <class P>
pcl::GenericImage<P> AdoptedImage( const FitsImageShape& shape, std::shared_ptr<void> memory )
{
   pcl::GenericImage<P> pixels;
   using sample = typename P::sample;
   pixels.AdoptData( int( shape.width ), int( shape.height ), int( shape.planes ), ColorSpaceOfPlanes( shape.planes ),
                     std::shared_ptr<sample>( memory, static_cast<sample*>( memory.get() ) ) );
   return pixels;
}

} // namespace corvane_host
