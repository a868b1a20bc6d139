#include "imagefiles/PngPreview.h"

#include "core/SampleValues.h"
#include "files/AtomicFile.h"
#include "platform/Error.h"

#include <png.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include <unistd.h>

namespace corvane_host
{

namespace
{

// The picture as interleaved 8-bit rows.
template <class P>
std::vector<uint8_t> PreviewRows( const pcl::GenericImage<P>& image )
{
   const int channels = image.NumberOfNominalChannels();
   std::vector<uint8_t> bytes( image.NumberOfPixels() * size_t( channels ) );
   for ( int c = 0; c < channels; ++c )
   {
      const auto* plane = image.PixelData( c );
      for ( size_t i = 0; i < image.NumberOfPixels(); ++i )
         bytes[i * channels + c] = DisplayByte<P>( plane[i] );
   }
   return bytes;
}

void WritePng( const AtomicFile& output, int width, int height, int channels, const std::vector<uint8_t>& bytes )
{
   const int descriptor = dup( output.Descriptor() );
   FILE* file = descriptor >= 0 ? fdopen( descriptor, "wb" ) : nullptr;
   if ( file == nullptr )
   {
      if ( descriptor >= 0 )
         close( descriptor );
      output.FailWithSystemReason();
   }
   std::unique_ptr<FILE, int ( * )( FILE* )> closer( file, &std::fclose );
   png_structp png = png_create_write_struct( PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr );
   png_infop info = png != nullptr ? png_create_info_struct( png ) : nullptr;
   if ( info == nullptr || setjmp( png_jmpbuf( png ) ) )
   {
      png_destroy_write_struct( &png, &info );
      throw pcl::Error( "Cannot write PNG file '" + output.Path() + "'." );
   }
   png_init_io( png, file );
   png_set_IHDR( png, info, width, height, 8, channels == 3 ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_GRAY,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT );
   png_write_info( png, info );
   for ( int y = 0; y < height; ++y )
      png_write_row( png, bytes.data() + size_t( y ) * width * channels );
   png_write_end( png, nullptr );
   png_destroy_write_struct( &png, &info );
   if ( std::fflush( file ) != 0 )
      output.FailWithSystemReason();
}

} // namespace

void WritePngPreview( const pcl::ImageVariant& image, const std::string& path )
{
   if ( !image.IsImage() || image->IsEmpty() || image.IsComplexSample() )
      throw pcl::Error( "Cannot make a PNG preview of '" + path + "': no real image." );
   AtomicFile output( path );
   pcl::DispatchImage( image, [&]<class P>( const pcl::GenericImage<P>& typed ) {
      if constexpr ( !P::isComplex )
         WritePng( output, typed.Width(), typed.Height(), typed.NumberOfNominalChannels(),
                   PreviewRows( typed ) );
   } );
   output.Commit();
}

} // namespace corvane_host
