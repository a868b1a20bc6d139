#pragma once

#include "platform/ImageVariant.h"

#include <fitsio.h>

#include <type_traits>

namespace corvane_host
{

// The sample encodings a FITS file may use for the host, each with the
// sample type it reads into; the one place that picks a sample type for
// FITS samples.
// An encoding, and how cfitsio reads and writes it.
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

// True when bitpix is the BITPIX of an encoding read.
bool IsReadFitsEncoding( int bitpix );

} // namespace corvane_host
