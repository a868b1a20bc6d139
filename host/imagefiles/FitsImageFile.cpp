/*
 * Reading only opens the path as a regular file and hands its descriptor and size to the reader
 * that runs in a worker. Writing checks the image and writes it through a FitsFile on the
 * AtomicFile's descriptor. It then commits the output.
 */
#include "imagefiles/FitsImageFile.h"

#include "files/AtomicFile.h"
#include "files/RegularFiles.h"
#include "imagefiles/FitsEncodings.h"
#include "imagefiles/FitsFile.h"
#include "imagefiles/reading/HostReading.h"

#include "platform/Error.h"

#include <fitsio.h>

namespace corvane_host
{

pcl::ImageVariant ReadFitsImage( const std::string& path, const FitsReadWaiting& waiting )
{
   const RegularFile file = OpenRegularFile( path );
   return ReadFitsImageInWorker( file.descriptor.Get(), file.bytes, path, waiting );
}
void WriteFitsImage( const pcl::ImageVariant& image, AtomicFile& output )
{
   const std::string& path = output.Path();
   if ( !image.IsImage() || image->IsEmpty() )
      throw pcl::Error( "Cannot write '" + path + "': the image is empty." );
   if ( image.IsComplexSample() )
      throw pcl::Error( "Cannot write '" + path + "': complex images cannot be stored as FITS." );
   const pcl::AbstractImage& pixels = *image;
   // A grey image may carry one alpha plane, which makes 2 planes. A third plane would read back
   // as RGB.
   if ( !pixels.IsColor() && pixels.NumberOfChannels() > 2 )
      throw pcl::Error( "Cannot write '" + path + "': a grey image with more than one alpha channel"
                        " cannot be stored as FITS." );

   pcl::DispatchImage( image, [&]<class P>( const pcl::GenericImage<P>& typed ) {
      // Complex images are refused above, and this branch keeps fits_write_pix from being
      // instantiated for complex sample types.
      if constexpr ( !P::isComplex )
      {
         FitsFile file( output.Descriptor(), path, FitsFile::Mode::Create );
         int status = 0;
         // NAXIS1 is the width and NAXIS2 the height. An RGB image of 100×50 gives the axes 100,
         // 50 and 3. With one channel the third length is passed, but only two axes are declared.
         long naxes[3] = { typed.Width(), typed.Height(), typed.NumberOfChannels() };
         fits_create_img( file.Get(), EncodingOf<P>().imageType, typed.NumberOfChannels() > 1 ? 3 : 2, naxes,
                          &status );
         file.Check( status, "write" );
         for ( int c = 0; c < typed.NumberOfChannels(); ++c )
         {
            // cfitsio counts from 1, so channel c starts at pixel (1, 1) of plane c + 1. Each call
            // writes one channel's pixels, for example 5000 for 100×50.
            long first[3] = { 1, 1, c + 1 };
            fits_write_pix( file.Get(), EncodingOf<P>().dataType, first, long( typed.NumberOfPixels() ),
                            const_cast<typename P::sample*>( typed.PixelData( c ) ), &status );
            file.Check( status, "write" );
         }
         // Close comes before Commit, so that a failure to flush throws before the output is
         // committed.
         file.Close();
      }
   } );
   output.Commit();
}
void WriteFitsImage( const pcl::ImageVariant& image, const std::string& path )
{
   AtomicFile output( path );
   WriteFitsImage( image, output );
}

} // namespace corvane_host
