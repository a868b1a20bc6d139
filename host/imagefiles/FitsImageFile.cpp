#include "imagefiles/FitsImageFile.h"

#include "imagefiles/AtomicFile.h"
#include "platform/Error.h"

#include <fitsio.h>

#include <charconv>
#include <cmath>
#include <limits>

namespace corvane_host
{

namespace
{

// The sample encodings a file may use, and how cfitsio reads and writes them.
struct FitsEncoding
{
   int bitpix;
   double bzero;
   int imageType;  // cfitsio's image type for writing
   int dataType;   // cfitsio's data type of the samples in memory
};

template <class P>
constexpr FitsEncoding EncodingOf()
{
   if constexpr ( std::is_same_v<P, pcl::UInt8PixelTraits> )
      return { 8, 0, BYTE_IMG, TBYTE };
   else if constexpr ( std::is_same_v<P, pcl::UInt16PixelTraits> )
      return { 16, 32768, USHORT_IMG, TUSHORT };
   else if constexpr ( std::is_same_v<P, pcl::UInt32PixelTraits> )
      return { 32, 2147483648.0, ULONG_IMG, TUINT };
   else if constexpr ( std::is_same_v<P, pcl::FloatPixelTraits> )
      return { -32, 0, FLOAT_IMG, TFLOAT };
   else
      return { -64, 0, DOUBLE_IMG, TDOUBLE };
}

std::string FitsMessage( int status )
{
   char text[FLEN_ERRMSG] = {};
   fits_get_errstatus( status, text );
   return text;
}

// Owns an open cfitsio file and turns its status codes into errors.
class FitsFile
{
public:
   FitsFile( const std::string& path, bool create ) : m_path( path )
   {
      int status = 0;
      if ( create )
         fits_create_diskfile( &m_file, path.c_str(), &status );
      else
         fits_open_diskfile( &m_file, path.c_str(), READONLY, &status );
      if ( status != 0 )
         throw pcl::Error( "Cannot " + std::string( create ? "create" : "open" ) + " FITS file '" + path
                           + "': " + FitsMessage( status ) );
   }

   ~FitsFile()
   {
      int status = 0;
      if ( m_file != nullptr )
         fits_close_file( m_file, &status );
   }

   FitsFile( const FitsFile& ) = delete;
   FitsFile& operator=( const FitsFile& ) = delete;

   fitsfile* Get() const { return m_file; }

   void Check( int status, const char* doing ) const
   {
      if ( status != 0 )
         throw pcl::Error( "Cannot " + std::string( doing ) + " FITS file '" + m_path + "': " + FitsMessage( status ) );
   }

   // Closes the file, reporting a failure to flush it.
   void Close()
   {
      int status = 0;
      fits_close_file( m_file, &status );
      m_file = nullptr;
      Check( status, "write" );
   }

   double KeywordOr( const char* name, double fallback ) const
   {
      int status = 0;
      double value = fallback;
      fits_read_key( m_file, TDOUBLE, name, &value, nullptr, &status );
      if ( status == KEY_NO_EXIST )
         return fallback;
      Check( status, "read" );
      return value;
   }

   const std::string& Path() const { return m_path; }

private:
   fitsfile* m_file = nullptr;
   std::string m_path;
};

// Picks the sample type whose encoding the file declares.
template <class F>
bool DispatchFitsEncoding( int bitpix, double bzero, double bscale, F&& f )
{
   return [&]<class... Ts>( pcl::TypeList<Ts...> ) {
      return ( ... || ( [&] {
                 if constexpr ( Ts::isComplex )
                    return false;
                 else
                 {
                    constexpr FitsEncoding e = EncodingOf<Ts>();
                    if ( e.bitpix != bitpix || e.bzero != bzero || bscale != 1 )
                       return false;
                    f( std::type_identity<Ts>{} );
                    return true;
                 }
              }() ) );
   }( pcl::PixelTraitsList{} );
}

// A keyword's value as the shortest text that reads back to it.
std::string NumberText( double value )
{
   char text[32];
   const auto result = std::to_chars( text, text + sizeof( text ), value );
   return std::string( text, result.ptr );
}

pcl::ColorSpace ColorSpaceOfPlanes( long planes )
{
   return planes >= 3 ? pcl::ColorSpace::RGB : pcl::ColorSpace::Gray;
}

} // namespace

pcl::ImageVariant ReadFitsImage( const std::string& path )
{
   FitsFile file( path, false );
   int status = 0, bitpix = 0, naxis = 0;
   long naxes[3] = { 0, 0, 0 };
   fits_get_img_param( file.Get(), 3, &bitpix, &naxis, naxes, &status );
   file.Check( status, "read" );
   if ( naxis != 2 && naxis != 3 )
      throw pcl::Error( "Unsupported FITS image in '" + path + "': " + std::to_string( naxis )
                        + " axes (a 2-D image or a 3-D stack of planes is required)." );
   const long planes = naxis == 3 ? naxes[2] : 1;
   constexpr long limit = std::numeric_limits<int>::max();
   if ( naxes[0] < 1 || naxes[1] < 1 || planes < 1 || naxes[0] > limit || naxes[1] > limit || planes > limit )
      throw pcl::Error( "Unsupported FITS image in '" + path + "': empty or oversized axes." );

   const double bzero = file.KeywordOr( "BZERO", 0 );
   const double bscale = file.KeywordOr( "BSCALE", 1 );
   pcl::ImageVariant image;
   const bool known = DispatchFitsEncoding( bitpix, bzero, bscale, [&]<class P>( std::type_identity<P> ) {
      pcl::GenericImage<P> pixels;
      pixels.AllocateData( int( naxes[0] ), int( naxes[1] ), int( planes ), ColorSpaceOfPlanes( planes ) );
      for ( int c = 0; c < pixels.NumberOfChannels(); ++c )
      {
         long first[3] = { 1, 1, c + 1 };
         int anyNull = 0;
         fits_read_pix( file.Get(), EncodingOf<P>().dataType, first, long( pixels.NumberOfPixels() ), nullptr,
                        pixels.PixelData( c ), &anyNull, &status );
         file.Check( status, "read" );
      }
      image = pcl::ImageVariant::Owning( std::move( pixels ) );
   } );
   if ( !known )
      throw pcl::Error( "Unsupported FITS encoding in '" + path + "': BITPIX " + std::to_string( bitpix )
                        + " with BZERO " + NumberText( bzero ) + " and BSCALE " + NumberText( bscale )
                        + ". Supported are unsigned 8-bit, unsigned 16 and 32-bit (BZERO 32768 and"
                          " 2147483648), and 32 and 64-bit floating point." );
   return image;
}

void WriteFitsImage( const pcl::ImageVariant& image, const std::string& path )
{
   if ( !image.IsImage() || image->IsEmpty() )
      throw pcl::Error( "Cannot write '" + path + "': the image is empty." );
   if ( image.IsComplexSample() )
      throw pcl::Error( "Cannot write '" + path + "': complex images cannot be stored as FITS." );
   const pcl::AbstractImage& pixels = *image;
   if ( !pixels.IsColor() && pixels.NumberOfChannels() > 2 )
      throw pcl::Error( "Cannot write '" + path + "': a grey image with more than one alpha channel"
                        " cannot be stored as FITS." );

   AtomicFile output( path );
   pcl::DispatchImage( image, [&]<class P>( const pcl::GenericImage<P>& typed ) {
      if constexpr ( !P::isComplex )
      {
         FitsFile file( output.TemporaryPath(), true );
         int status = 0;
         long naxes[3] = { typed.Width(), typed.Height(), typed.NumberOfChannels() };
         fits_create_img( file.Get(), EncodingOf<P>().imageType, typed.NumberOfChannels() > 1 ? 3 : 2, naxes,
                          &status );
         file.Check( status, "write" );
         for ( int c = 0; c < typed.NumberOfChannels(); ++c )
         {
            long first[3] = { 1, 1, c + 1 };
            fits_write_pix( file.Get(), EncodingOf<P>().dataType, first, long( typed.NumberOfPixels() ),
                            const_cast<typename P::sample*>( typed.PixelData( c ) ), &status );
            file.Check( status, "write" );
         }
         file.Close();
      }
   } );
   output.Commit();
}

} // namespace corvane_host
