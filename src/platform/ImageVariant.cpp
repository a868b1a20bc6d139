#include "platform/ImageVariant.h"

#include <algorithm>

namespace pcl
{

ImageVariant ImageVariant::CreateImage( bool isFloat, bool isComplex, int bitsPerSample )
{
   ImageVariant result;
   if ( !DispatchSampleType( isComplex, isFloat, bitsPerSample, [&]<class P>( std::type_identity<P> ) {
           result = Owning( GenericImage<P>() );
        } ) )
      throw Error( "Unsupported image sample type." );
   return result;
}

void ImageVariant::AllocateData( int width, int height, int numberOfChannels, ColorSpace colorSpace )
{
   if ( !IsImage() )
      throw Error( "AllocateData: no image." );
   DispatchImage( *m_image, [&]( auto& image ) { image.AllocateData( width, height, numberOfChannels, colorSpace ); } );
}

void ImageVariant::Assign( const ImageVariant& source )
{
   if ( !IsImage() || !source.IsImage() )
      throw Error( "Assign: no image." );
   if ( source.IsComplexSample() != IsComplexSample() || source.IsFloatSample() != IsFloatSample()
        || source.BitsPerSample() != BitsPerSample() )
      throw Error( "Assign: the images have different sample types." );
   DispatchImage( *m_image, [&]<class P>( GenericImage<P>& target ) {
      const auto& from = static_cast<const GenericImage<P>&>( *source.m_image );
      target.AllocateData( from.Width(), from.Height(), from.NumberOfChannels(), from.ColorSpace() );
      for ( int c = 0; c < from.NumberOfChannels(); ++c )
         std::copy_n( from.PixelData( c ), from.NumberOfPixels(), target.PixelData( c ) );
   } );
}

} // namespace pcl
