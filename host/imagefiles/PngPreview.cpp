#include "imagefiles/PngPreview.h"

#include "core/SampleValues.h"
#include "files/TextFiles.h"
#include "platform/Error.h"

#include <png.h>

#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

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

// The PNG file as libpng encodes it in memory.
struct PngBytes
{
   std::string bytes;
   bool outOfMemory = false;
};

// libpng reports through these: an error ends the encoding (back to its
// setjmp), with no line of its own on the terminal.
[[noreturn]] void PngError( png_structp png, png_const_charp )
{
   png_longjmp( png, 1 );
}

void PngWarning( png_structp, png_const_charp )
{
}

void AppendPngBytes( png_structp png, png_bytep data, png_size_t length )
{
   auto& encoded = *static_cast<PngBytes*>( png_get_io_ptr( png ) );
   try
   {
      encoded.bytes.append( reinterpret_cast<const char*>( data ), length );
   }
   catch ( const std::bad_alloc& )
   {
      encoded.outOfMemory = true;  // no exception through libpng's C
   }
   if ( encoded.outOfMemory )
      png_error( png, "out of memory" );
}

// The PNG file of interleaved 8-bit rows, encoded in memory, so that writing
// it is one checked write of its bytes (see WriteFileAtomically).
std::string EncodedPng( int width, int height, int channels, const std::vector<uint8_t>& bytes,
                        const std::string& path )
{
   // On the heap: what the callbacks change after setjmp must not be a local
   // of this function, whose locals are unreliable after the longjmp.
   const auto encoded = std::make_unique<PngBytes>();
   png_structp png = png_create_write_struct( PNG_LIBPNG_VER_STRING, nullptr, &PngError, &PngWarning );
   png_infop info = png != nullptr ? png_create_info_struct( png ) : nullptr;
   if ( info == nullptr || setjmp( png_jmpbuf( png ) ) )
   {
      png_destroy_write_struct( &png, &info );
      if ( info == nullptr || encoded->outOfMemory )
         throw std::bad_alloc();
      throw pcl::Error( "Cannot write PNG file '" + path + "'." );
   }
   png_set_write_fn( png, encoded.get(), &AppendPngBytes, nullptr );
   png_set_IHDR( png, info, width, height, 8, channels == 3 ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_GRAY,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT );
   png_write_info( png, info );
   for ( int y = 0; y < height; ++y )
      png_write_row( png, bytes.data() + size_t( y ) * width * channels );
   png_write_end( png, nullptr );
   png_destroy_write_struct( &png, &info );
   return std::move( encoded->bytes );
}

} // namespace

void WritePngPreview( const pcl::ImageVariant& image, const std::string& path )
{
   if ( !image.IsImage() || image->IsEmpty() || image.IsComplexSample() )
      throw pcl::Error( "Cannot make a PNG preview of '" + path + "': no real image." );
   std::string encoded;
   pcl::DispatchImage( image, [&]<class P>( const pcl::GenericImage<P>& typed ) {
      if constexpr ( !P::isComplex )
         encoded = EncodedPng( typed.Width(), typed.Height(), typed.NumberOfNominalChannels(), PreviewRows( typed ),
                               path );
   } );
   WriteFileAtomically( path, encoded );
}

} // namespace corvane_host
