#include "imagefiles/FitsImageFile.h"

#include "files/AtomicFile.h"
#include "files/RegularFiles.h"
#include "imagefiles/FitsCompressedHeaders.h"
#include "imagefiles/FitsDataSum.h"
#include "imagefiles/FitsDescriptorDriver.h"
#include "imagefiles/PlioCode.h"
#include "imagefiles/FitsReaderProcess.h"
#include "imagefiles/RiceCode.h"
#include "platform/Error.h"

#include <fitsio.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include <sys/stat.h>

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

// Owns an open cfitsio file, read or written through a descriptor of ours,
// and turns its status codes into errors that name the path the user gave.
class FitsFile
{
public:
   enum class Mode
   {
      Read,
      Create
   };

   FitsFile( int descriptor, const std::string& path, Mode mode ) : m_path( path )
   {
      ClearDescriptorError();
      const std::string url = DescriptorUrl( descriptor );
      int status = 0;
      if ( mode == Mode::Create )
         fits_create_file( &m_file, url.c_str(), &status );
      else
         fits_open_file( &m_file, url.c_str(), READONLY, &status );
      if ( status != 0 )
      {
         m_file = nullptr;
         Check( status, mode == Mode::Create ? "create" : "open" );
      }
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

   // The system's reason when a read or write of the file failed, else
   // cfitsio's; the library's running out of memory as std::bad_alloc.
   void Check( int status, const char* doing ) const
   {
      if ( status == 0 )
         return;
      if ( status == MEMORY_ALLOCATION )
         throw std::bad_alloc();
      const int systemError = LastDescriptorError();
      throw pcl::Error( "Cannot " + std::string( doing ) + " FITS file '" + m_path
                        + "': " + ( systemError != 0 ? std::strerror( systemError ) : FitsMessage( status ) ) );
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

// What the current HDU holds, for a message: "an empty primary array", "a
// binary table", ...
std::string HduDescription( int number, int type )
{
   if ( type == ASCII_TBL )
      return "an ASCII table";
   if ( type == BINARY_TBL )
      return "a binary table";
   return number == 1 ? "an empty primary array" : "an empty image extension";
}

// Moves to the first HDU that holds an image: an array of one or more axes,
// or an image compressed in tiles. Refuses a file without one, saying what
// it holds instead.
void MoveToFirstImage( const FitsFile& file )
{
   int count = 0, status = 0;
   fits_get_num_hdus( file.Get(), &count, &status );
   file.Check( status, "read" );
   std::string held;
   for ( int number = 1; number <= count; ++number )
   {
      int type = 0, axes = 0;
      fits_movabs_hdu( file.Get(), number, &type, &status );
      file.Check( status, "read" );
      if ( type == IMAGE_HDU || fits_is_compressed_image( file.Get(), &status ) )
      {
         fits_get_img_dim( file.Get(), &axes, &status );
         file.Check( status, "read" );
         if ( axes > 0 )
            return;
      }
      held += ( number == 1 ? "" : number == count ? " and " : ", " ) + HduDescription( number, type );
   }
   throw pcl::Error( "Cannot read FITS file '" + file.Path() + "': it holds no image, only " + held + "." );
}

// Refuses an image whose header claims more data than the file holds after
// it, before anything is allocated for it: the samples of an uncompressed
// image, the table of tiles (and its heap) of a compressed one.
void CheckDataSize( const FitsFile& file, int bitpix, const long* axes, int axisCount, int descriptor )
{
   int status = 0;
   LONGLONG headerStart = 0, dataStart = 0, dataEnd = 0;
   fits_get_hduaddrll( file.Get(), &headerStart, &dataStart, &dataEnd, &status );
   file.Check( status, "read" );
   uint64_t claimed = uint64_t( std::abs( bitpix ) / 8 );
   bool beyond64Bits = false;
   if ( fits_is_compressed_image( file.Get(), &status ) )
   {
      const FITSfile& table = *file.Get()->Fptr;
      beyond64Bits = table.heapstart < 0 || table.heapsize < 0
                     || __builtin_add_overflow( uint64_t( table.heapstart ), uint64_t( table.heapsize ), &claimed );
   }
   else
      for ( int i = 0; i < axisCount; ++i )
         beyond64Bits |= __builtin_mul_overflow( claimed, uint64_t( axes[i] ), &claimed );
   struct stat fileStatus = {};
   if ( fstat( descriptor, &fileStatus ) != 0 )
      throw pcl::Error( "Cannot read FITS file '" + file.Path() + "': " + std::strerror( errno ) );
   const uint64_t held = fileStatus.st_size > dataStart ? uint64_t( fileStatus.st_size - dataStart ) : 0;
   if ( beyond64Bits || claimed > held )
      throw pcl::Error( "Cannot read FITS file '" + file.Path() + "': its header claims "
                        + ( beyond64Bits ? std::string( "more than 2^64" ) : std::to_string( claimed ) )
                        + " bytes of image data, but the file holds only " + std::to_string( held )
                        + " bytes after its header." );
}

pcl::Error DamagedCompressedImage( const std::string& path )
{
   return pcl::Error( "Cannot read FITS file '" + path + "': damaged compressed image data." );
}

// The tiles of a compressed image: how many there are, and how many samples
// tile `index` (from 0, the first axis fastest) holds, cut at the image's
// edges. The count is 0 when the layout makes no sense (or overflows).
long TileCount( const FITSfile& layout )
{
   long count = 1;
   for ( int axis = 0; axis < layout.zndim; ++axis )
   {
      if ( layout.tilesize[axis] < 1 || layout.znaxis[axis] < 1 )
         return 0;
      if ( __builtin_mul_overflow( count, ( layout.znaxis[axis] - 1 ) / layout.tilesize[axis] + 1, &count ) )
         return 0;
   }
   return count;
}

long TileSamples( const FITSfile& layout, long index )
{
   long samples = 1;
   for ( int axis = 0; axis < layout.zndim; ++axis )
   {
      const long across = ( layout.znaxis[axis] - 1 ) / layout.tilesize[axis] + 1;
      const long first = index % across * layout.tilesize[axis];
      index /= across;
      samples *= std::min( layout.tilesize[axis], layout.znaxis[axis] - first );
   }
   return samples;
}

// The samples of a whole tile of a compressed image (its tiles at the
// image's edges hold fewer), at most the image's; 0 for an image not
// compressed.
long LargestTileSamples( const FitsFile& file, long imageSamples )
{
   int status = 0;
   if ( !fits_is_compressed_image( file.Get(), &status ) )
      return 0;
   const FITSfile& layout = *file.Get()->Fptr;
   long samples = 1;
   for ( int axis = 0; axis < layout.zndim; ++axis )
      if ( layout.tilesize[axis] < 1 || __builtin_mul_overflow( samples, layout.tilesize[axis], &samples ) )
         return imageSamples;
   return std::min( samples, imageSamples );
}

// The FITS library decodes a Rice or PLIO-coded tile as far as the code
// says, past the tile's bytes when they are damaged; so every tile's code is
// walked first, and an image with a tile whose code needs more bytes than the
// tile holds is refused before the library decodes anything.
void RefuseDamagedRiceTiles( const FitsFile& file, int descriptor )
{
   int status = 0;
   const FITSfile& layout = *file.Get()->Fptr;
   if ( !fits_is_compressed_image( file.Get(), &status )
        || ( layout.compress_type != RICE_1 && layout.compress_type != PLIO_1 ) || layout.cn_compressed < 1 )
      return;
   auto refuse = [&] { throw DamagedCompressedImage( file.Path() ); };
   struct stat fileStatus = {};
   if ( fstat( descriptor, &fileStatus ) != 0 )
      throw pcl::Error( "Cannot read FITS file '" + file.Path() + "': " + std::strerror( errno ) );
   const long tiles = TileCount( layout );
   if ( tiles == 0 )
      refuse();
   std::vector<uint8_t> code;
   std::vector<int16_t> words;
   for ( long tile = 0; tile < tiles; ++tile )
   {
      LONGLONG length = 0, offset = 0;
      fits_read_descriptll( file.Get(), layout.cn_compressed, tile + 1, &length, &offset, &status );
      file.Check( status, "read" );
      if ( length == 0 )
         continue;  // a tile stored in another column, not Rice-coded
      if ( length < 0 || length > fileStatus.st_size )
         refuse();
      const bool plio = layout.compress_type == PLIO_1;  // a list of 16-bit words
      plio ? words.resize( std::size_t( length ) ) : code.resize( std::size_t( length ) );
      fits_read_col( file.Get(), plio ? TSHORT : TBYTE, layout.cn_compressed, tile + 1, 1, length, nullptr,
                     plio ? static_cast<void*>( words.data() ) : code.data(), nullptr, &status );
      file.Check( status, "read" );
      if ( plio ? !PlioCodeFitsTile( words, TileSamples( layout, tile ) )
                : !RiceCodeFitsTile( code, TileSamples( layout, tile ), layout.rice_blocksize, layout.rice_bytepix ) )
         refuse();
   }
}

// Calls f with the sample type of the encoding of that BITPIX, until f
// takes one (returns true); false when none does.
template <class F>
bool DispatchFitsBitpix( int bitpix, F&& f )
{
   return [&]<class... Ts>( pcl::TypeList<Ts...> ) {
      return ( ... || ( [&] {
                 if constexpr ( Ts::isComplex )
                    return false;
                 else
                    return EncodingOf<Ts>().bitpix == bitpix && f( std::type_identity<Ts>{} );
              }() ) );
   }( pcl::PixelTraitsList{} );
}

// Picks the sample type whose encoding the file declares.
template <class F>
bool DispatchFitsEncoding( int bitpix, double bzero, double bscale, F&& f )
{
   return DispatchFitsBitpix( bitpix, [&]<class P>( std::type_identity<P> type ) {
      if ( EncodingOf<P>().bzero != bzero || bscale != 1 )
         return false;
      f( type );
      return true;
   } );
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

template <class P>
pcl::GenericImage<P> AdoptedImage( const FitsImageShape& shape, std::shared_ptr<void> memory )
{
   pcl::GenericImage<P> pixels;
   using sample = typename P::sample;
   pixels.AdoptData( int( shape.width ), int( shape.height ), int( shape.planes ), ColorSpaceOfPlanes( shape.planes ),
                     std::shared_ptr<sample>( memory, static_cast<sample*>( memory.get() ) ) );
   return pixels;
}

// The pixels of an image of that shape, in the memory given or in memory of
// their own; running out of memory is said in those terms.
template <class P>
pcl::GenericImage<P> AllocatedImage( const std::string& path, const FitsImageShape& shape,
                                     const FitsPixelMemory& memory )
{
   try
   {
      if ( memory )
         return AdoptedImage<P>( shape, memory( shape ) );
      pcl::GenericImage<P> pixels;
      pixels.AllocateData( int( shape.width ), int( shape.height ), int( shape.planes ),
                           ColorSpaceOfPlanes( shape.planes ) );
      return pixels;
   }
   catch ( const std::bad_alloc& )
   {
      throw pcl::Error( "Not enough memory for a " + std::to_string( shape.width ) + " x "
                        + std::to_string( shape.height ) + " image with " + std::to_string( shape.planes )
                        + ( shape.planes == 1 ? " channel" : " channels" ) + " ('" + path + "')." );
   }
}

} // namespace

bool IsReadFitsEncoding( int bitpix )
{
   return DispatchFitsBitpix( bitpix, []( auto ) { return true; } );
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

pcl::ImageVariant ReadFitsImage( const std::string& path, const FitsReadWaiting& waiting )
{
   const FileDescriptor descriptor = OpenRegularFile( path );
   if ( const std::string fault = FitsHeaderFault( descriptor.Get() ); !fault.empty() )
      throw pcl::Error( "Cannot read FITS file '" + path + "': " + fault );
   return ReadFitsImageInWorker( descriptor.Get(), path, waiting );
}

pcl::ImageVariant DecodeFitsImage( int descriptor, const std::string& path, const FitsPixelMemory& memory )
{
   FitsFile file( descriptor, path, FitsFile::Mode::Read );
   MoveToFirstImage( file );
   int status = 0, bitpix = 0, naxis = 0;
   long naxes[3] = { 0, 0, 0 };
   fits_get_img_param( file.Get(), 3, &bitpix, &naxis, naxes, &status );
   file.Check( status, "read" );
   if ( naxis != 2 && naxis != 3 )
      throw pcl::Error( "Unsupported FITS image in '" + path + "': " + std::to_string( naxis )
                        + " axes (a 2-D image or a 3-D stack of planes is required)." );
   const long planes = naxis == 3 ? naxes[2] : 1;
   constexpr long limit = std::numeric_limits<int>::max();
   long samples = 0;
   if ( naxes[0] < 1 || naxes[1] < 1 || planes < 1 || naxes[0] > limit || naxes[1] > limit || planes > limit
        || __builtin_mul_overflow( naxes[0], naxes[1], &samples ) || __builtin_mul_overflow( samples, planes, &samples )
        || samples > std::numeric_limits<long>::max() / 8 )
      throw pcl::Error( "Unsupported FITS image in '" + path + "': empty or oversized axes." );
   CheckDataSize( file, bitpix, naxes, naxis, descriptor );
   RefuseDataSumMismatch( file.Get(), descriptor, path );
   RefuseDamagedRiceTiles( file, descriptor );

   const double bzero = file.KeywordOr( "BZERO", 0 );
   const double bscale = file.KeywordOr( "BSCALE", 1 );
   pcl::ImageVariant image;
   const bool known = DispatchFitsEncoding( bitpix, bzero, bscale, [&]<class P>( std::type_identity<P> ) {
      const FitsImageShape shape{ bitpix, naxes[0], naxes[1], planes, LargestTileSamples( file, samples ) };
      pcl::GenericImage<P> pixels = AllocatedImage<P>( path, shape, memory );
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

void WriteFitsImage( const pcl::ImageVariant& image, AtomicFile& output )
{
   const std::string& path = output.Path();
   if ( !image.IsImage() || image->IsEmpty() )
      throw pcl::Error( "Cannot write '" + path + "': the image is empty." );
   if ( image.IsComplexSample() )
      throw pcl::Error( "Cannot write '" + path + "': complex images cannot be stored as FITS." );
   const pcl::AbstractImage& pixels = *image;
   if ( !pixels.IsColor() && pixels.NumberOfChannels() > 2 )
      throw pcl::Error( "Cannot write '" + path + "': a grey image with more than one alpha channel"
                        " cannot be stored as FITS." );

   pcl::DispatchImage( image, [&]<class P>( const pcl::GenericImage<P>& typed ) {
      if constexpr ( !P::isComplex )
      {
         FitsFile file( output.Descriptor(), path, FitsFile::Mode::Create );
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

void WriteFitsImage( const pcl::ImageVariant& image, const std::string& path )
{
   AtomicFile output( path );
   WriteFitsImage( image, output );
}

} // namespace corvane_host
