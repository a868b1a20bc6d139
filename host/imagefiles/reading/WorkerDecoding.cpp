#include "imagefiles/reading/WorkerDecoding.h"

#include "files/SharedMemory.h"
#include "imagefiles/FitsEncodings.h"
#include "imagefiles/FitsFile.h"
#include "imagefiles/reading/ReadingProtocol.h"
#include "imagefiles/reading/WorkerDataSum.h"
#include "imagefiles/reading/WorkerHeaderChecks.h"
#include "imagefiles/reading/WorkerPlioCode.h"
#include "imagefiles/reading/WorkerRiceCode.h"

#include "platform/Error.h"

#include <fitsio.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <new>
#include <optional>
#include <utility>
#include <vector>

namespace corvane_host
{

namespace
{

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
   throw CannotReadFits( file.Path(), "it holds no image, only " + held + "." );
}

// Refuses an image whose header claims more data than the file holds after
// it, before anything is allocated for it: the samples of an uncompressed
// image, the table of tiles (and its heap) of a compressed one.
void CheckDataSize( const FitsFile& file, int bitpix, const long* axes, int axisCount, int64_t fileSize )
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
   const uint64_t held = fileSize > dataStart ? uint64_t( fileSize - dataStart ) : 0;
   if ( beyond64Bits || claimed > held )
      throw CannotReadFits( file.Path(),
                            "its header claims "
                               + ( beyond64Bits ? std::string( "more than 2^64" ) : std::to_string( claimed ) )
                               + " bytes of image data, but the file holds only " + std::to_string( held )
                               + " bytes after its header." );
}

// A keyword's value as the shortest text that reads back to it.
std::string NumberText( double value )
{
   char text[32];
   const auto result = std::to_chars( text, text + sizeof( text ), value );
   return std::string( text, result.ptr );
}

pcl::Error DamagedCompressedImage( const std::string& path )
{
   return CannotReadFits( path, "damaged compressed image data." );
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

// Deflate (GZIP_1, GZIP_2) gives at most about 1032 bytes for each byte of
// its code; a byte more of room for each of its headers' bytes.
constexpr uint64_t deflateExpansion = 1033;

// The bytes a compressed image's tile holds per sample once decoded, before
// any scaling: its own for integers and floats stored as they are, 4 for
// floats quantized to integers.
uint64_t DecodedSampleBytes( const FITSfile& layout )
{
   return layout.zbitpix < 0 && layout.cn_zscale != 0 ? 4 : uint64_t( std::abs( layout.zbitpix ) / 8 );
}

// Whether a tile's code of `bytes` bytes, of compression `type`, can give
// `samples` samples: deflate's expansion, and code stored as it is, bound
// them. Rice and PLIO code is walked to its end instead (see below); other
// codes (HCOMPRESS of a flat image) may give any number.
bool CodeCanHold( const FITSfile& layout, int type, uint64_t bytes, uint64_t samples )
{
   const uint64_t decoded = samples * DecodedSampleBytes( layout );
   if ( type == GZIP_1 || type == GZIP_2 )
      return decoded / deflateExpansion <= bytes;
   if ( type == NOCOMPRESS )
      return decoded <= bytes;
   return true;
}

// The code of one tile: its column, and its bytes (length) at offset in the
// heap, as the table's descriptor gives them.
struct TileCode
{
   int column = 0;
   LONGLONG length = 0;
   LONGLONG offset = 0;
};

// Whether a tile's code, of `length` items of `itemBytes` bytes each, lies
// within the table's heap, whose size CheckDataSize has held to the file's.
bool WithinHeap( const FITSfile& table, const TileCode& code, uint64_t itemBytes )
{
   uint64_t bytes = 0, end = 0;
   return code.length >= 0 && code.offset >= 0 && table.heapsize >= 0
          && !__builtin_mul_overflow( uint64_t( code.length ), itemBytes, &bytes )
          && !__builtin_add_overflow( uint64_t( code.offset ), bytes, &end ) && end <= uint64_t( table.heapsize );
}

// Where tile `index` keeps its code: the image's compression column, or, when
// that holds nothing for it, the column of tiles deflated instead (its
// compression GZIP_1 then); none when neither holds any.
std::optional<std::pair<TileCode, int>> CodeOfTile( const FitsFile& file, long index )
{
   const FITSfile& layout = *file.Get()->Fptr;
   int status = 0;
   for ( const auto& [column, type] : { std::pair{ layout.cn_compressed, layout.compress_type },
                                       std::pair{ layout.cn_gzip_data, int( GZIP_1 ) } } )
   {
      TileCode code{ column };
      if ( column < 1 )
         continue;
      fits_read_descriptll( file.Get(), column, index + 1, &code.length, &code.offset, &status );
      file.Check( status, "read" );
      if ( code.length != 0 )
         return std::pair{ code, type };
   }
   return std::nullopt;
}

// The tiles of a compressed image are checked before the FITS library
// decodes any, in one pass over the table: a tile is refused as damaged when
// its code could not give the samples it must (so that a tile of a few bytes
// cannot claim gigabytes), and a Rice or PLIO-coded tile, which the library
// decodes as far as the code says, past the tile's bytes when they are
// damaged, when walking its code would go past them.
void RefuseDamagedTiles( const FitsFile& file )
{
   int status = 0;
   if ( !fits_is_compressed_image( file.Get(), &status ) )
      return;
   const FITSfile& layout = *file.Get()->Fptr;
   auto refuse = [&] { throw DamagedCompressedImage( file.Path() ); };
   const long tiles = TileCount( layout );
   if ( tiles == 0 )
      refuse();
   std::vector<uint8_t> code;
   std::vector<int16_t> words;
   for ( long tile = 0; tile < tiles; ++tile )
   {
      const auto found = CodeOfTile( file, tile );
      if ( !found )
         continue;  // stored as it is, in a column of its own
      const auto [where, type] = *found;
      const long samples = TileSamples( layout, tile );
      const bool plio = type == PLIO_1;  // a list of 16-bit words
      if ( !WithinHeap( layout, where, plio ? 2 : 1 )
           || !CodeCanHold( layout, type, uint64_t( where.length ), uint64_t( samples ) ) )
         refuse();
      if ( type != RICE_1 && !plio )
         continue;
      plio ? words.resize( std::size_t( where.length ) ) : code.resize( std::size_t( where.length ) );
      fits_read_col( file.Get(), plio ? TSHORT : TBYTE, where.column, tile + 1, 1, where.length, nullptr,
                     plio ? static_cast<void*>( words.data() ) : code.data(), nullptr, &status );
      file.Check( status, "read" );
      if ( plio ? !PlioCodeFitsTile( words, samples )
                : !RiceCodeFitsTile( code, samples, layout.rice_blocksize, layout.rice_bytepix ) )
         refuse();
   }
}

// A compressed image's tiles may be scaled (ZSCALE and ZZERO, in keywords or
// a column for each tile): an integer image's tiles are read only unscaled,
// as its BSCALE must be 1, and a floating-point image's tiles coded in
// integers (Rice, PLIO, HCOMPRESS) only with the quantization that scales
// them back; the FITS library reads past its buffers on such tiles without
// one.
void RefuseTileScaling( const FitsFile& file, int bitpix )
{
   int status = 0;
   if ( !fits_is_compressed_image( file.Get(), &status ) )
      return;
   const FITSfile& layout = *file.Get()->Fptr;
   if ( bitpix > 0 && ( layout.cn_zscale > 0 || layout.cn_zzero > 0 ) )
      throw pcl::Error( "Unsupported FITS encoding in '" + file.Path() + "': BITPIX " + std::to_string( bitpix )
                        + " with a ZSCALE and ZZERO for each tile. Integer images are read unscaled." );
   if ( bitpix > 0 && ( ( layout.cn_zscale < 0 && layout.zscale != 1 ) || ( layout.cn_zzero < 0 && layout.zzero != 0 ) ) )
      throw pcl::Error( "Unsupported FITS encoding in '" + file.Path() + "': BITPIX " + std::to_string( bitpix )
                        + " with ZSCALE " + NumberText( layout.cn_zscale < 0 ? layout.zscale : 1 ) + " and ZZERO "
                        + NumberText( layout.cn_zzero < 0 ? layout.zzero : 0 )
                        + ". Integer images are read unscaled." );
   const int type = layout.compress_type;
   if ( bitpix < 0 && layout.cn_zscale == 0 && type != GZIP_1 && type != GZIP_2 && type != NOCOMPRESS )
      throw DamagedCompressedImage( file.Path() );
}

// The samples are decoded in steps of about 64 MiB, the pages of each taken
// as it begins: the memory held follows what has been decoded, so a damaged
// file fails a step into its image, not once its claimed size is held. A
// step holds whole tiles, so that no tile is decoded twice: whole rows of
// tiles of a plane, or whole layers of tiles that span several planes.
constexpr std::size_t stepBytes = std::size_t( 64 ) << 20;

// The rows (tiles' rows, 1) or planes (tiles' planes, 2) a tile spans.
long TileSpan( const FitsFile& file, int axis )
{
   int status = 0;
   if ( fits_is_compressed_image( file.Get(), &status ) && file.Get()->Fptr->zndim > axis )
      return std::max( 1L, file.Get()->Fptr->tilesize[axis] );
   return 1;
}

// As many whole spans of unitBytes each as stepBytes holds, at least one.
long UnitsPerStep( long span, std::size_t unitBytes )
{
   const long units = std::max( 1L, long( stepBytes / unitBytes ) );
   return std::max( span, units / span * span );
}

// Decodes the samples from first on (x, y, plane, from 1) into at.
template <class P>
void DecodeSamples( const FitsFile& file, long x, long y, long plane, long samples, typename P::sample* at )
{
   TakePagesAhead( at, std::size_t( samples ) * sizeof( *at ) );
   long first[3] = { x, y, plane };
   int anyNull = 0, status = 0;
   fits_read_pix( file.Get(), EncodingOf<P>().dataType, first, samples, nullptr, at, &anyNull, &status );
   file.Check( status, "read" );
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

// Decodes the image's samples into pixels in steps: layers of whole planes
// when tiles span several planes (a plane at a time would decode each such
// tile once per plane), else rows of each plane in turn.
template <class P>
void DecodeInSteps( const FitsFile& file, pcl::GenericImage<P>& pixels )
{
   const long width = pixels.Width(), height = pixels.Height(), planes = pixels.NumberOfChannels();
   const std::size_t sampleBytes = sizeof( typename P::sample );
   const long tilePlanes = TileSpan( file, 2 );
   if ( tilePlanes > 1 )  // the planes lie one after another in memory
   {
      const long area = width * height;
      const long step = UnitsPerStep( tilePlanes, std::size_t( area ) * sampleBytes );
      for ( long plane = 0; plane < planes; plane += step )
         DecodeSamples<P>( file, 1, 1, plane + 1, std::min( step, planes - plane ) * area,
                           pixels.PixelData( 0 ) + std::size_t( plane ) * std::size_t( area ) );
      return;
   }
   const long step = UnitsPerStep( TileSpan( file, 1 ), std::size_t( width ) * sampleBytes );
   for ( int c = 0; c < planes; ++c )
      for ( long row = 0; row < height; row += step )
         DecodeSamples<P>( file, 1, row + 1, c + 1, std::min( step, height - row ) * width,
                           pixels.PixelData( c ) + std::size_t( row ) * std::size_t( width ) );
}

} // namespace

pcl::ImageVariant DecodeFitsImage( int descriptor, int64_t fileSize, const std::string& path,
                                   const FitsPixelMemory& memory )
{
   if ( const std::string fault = FitsHeaderFault( descriptor, fileSize ); !fault.empty() )
      throw CannotReadFits( path, fault );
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
   CheckDataSize( file, bitpix, naxes, naxis, fileSize );
   RefuseDataSumMismatch( file.Get(), descriptor, fileSize, path );
   RefuseTileScaling( file, bitpix );
   RefuseDamagedTiles( file );

   const double bzero = file.KeywordOr( "BZERO", 0 );
   const double bscale = file.KeywordOr( "BSCALE", 1 );
   pcl::ImageVariant image;
   const bool known = DispatchFitsEncoding( bitpix, bzero, bscale, [&]<class P>( std::type_identity<P> ) {
      const FitsImageShape shape{ bitpix, naxes[0], naxes[1], planes, LargestTileSamples( file, samples ) };
      pcl::GenericImage<P> pixels = AllocatedImage<P>( path, shape, memory );
      DecodeInSteps( file, pixels );
      image = pcl::ImageVariant::Owning( std::move( pixels ) );
   } );
   if ( !known )
      throw pcl::Error( "Unsupported FITS encoding in '" + path + "': BITPIX " + std::to_string( bitpix )
                        + " with BZERO " + NumberText( bzero ) + " and BSCALE " + NumberText( bscale )
                        + ". Supported are unsigned 8-bit, unsigned 16 and 32-bit (BZERO 32768 and"
                          " 2147483648), and 32 and 64-bit floating point." );
   return image;
}

} // namespace corvane_host
