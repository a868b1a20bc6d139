/*
 * Assign copies one image handle's pixels into another. Both handles must hold images of the same
 * sample type, and the target takes the source's geometry and colour space.
 */
#include "platform/ImageVariant.h"

#include <algorithm>

namespace pcl
{

void ImageVariant::Assign( const ImageVariant& source )
{
   // An empty handle on either side has nothing to copy to or from.
   if ( !IsImage() || !source.IsImage() )
      throw Error( "Assign: no image." );
   // Complexity, float-ness and bit depth together fix the sample type. This check makes the
   // static_cast inside the lambda valid.
   if ( source.IsComplexSample() != IsComplexSample() || source.IsFloatSample() != IsFloatSample()
        || source.BitsPerSample() != BitsPerSample() )
      throw Error( "Assign: the images have different sample types." );
   DispatchImage( *m_image, [&]<class P>( GenericImage<P>& target ) {
      const auto& from = static_cast<const GenericImage<P>&>( *source.m_image );
      // The target is reshaped to the source's width, height, channel count and colour space
      // before any samples are copied.
      target.AllocateData( from.Width(), from.Height(), from.NumberOfChannels(), from.ColorSpace() );
      for ( int c = 0; c < from.NumberOfChannels(); ++c )
         std::copy_n( from.PixelData( c ), from.NumberOfPixels(), target.PixelData( c ) );
   } );
}

} // namespace pcl
