#pragma once

#include "platform/GenericImage.h"

#include <type_traits>

namespace pcl
{

template <class... Ts>
struct TypeList
{
};

// The seven sample types, in the order every dispatch tests them.
using PixelTraitsList = TypeList<ComplexPixelTraits, DComplexPixelTraits, FloatPixelTraits, DoublePixelTraits,
                                 UInt8PixelTraits, UInt16PixelTraits, UInt32PixelTraits>;

// Whether an image that reports these three properties holds samples of P:
// complex images are told apart by bits alone, then floating-point images,
// then unsigned integers.
template <class P>
constexpr bool MatchesSampleType( bool isComplex, bool isFloat, int bitsPerSample )
{
   if ( isComplex != P::isComplex )
      return false;
   if ( !isComplex && isFloat != P::isFloat )
      return false;
   return bitsPerSample == P::bitsPerSample;
}

// Calls f(std::type_identity<P>{}) for the first sample type P that matches
// the three properties. Returns false, calling nothing, when none matches
// (an image handle that holds no image reports 0 bits).
template <class F>
bool DispatchSampleType( bool isComplex, bool isFloat, int bitsPerSample, F&& f )
{
   return [&]<class... Ts>( TypeList<Ts...> ) {
      return ( ... || ( MatchesSampleType<Ts>( isComplex, isFloat, bitsPerSample )
                        && ( f( std::type_identity<Ts>{} ), true ) ) );
   }( PixelTraitsList{} );
}

// Calls f with the image as the GenericImage of its own sample type.
template <class F>
bool DispatchImage( AbstractImage& image, F&& f )
{
   return DispatchSampleType( image.IsComplexSample(), image.IsFloatSample(), image.BitsPerSample(),
                              [&]<class P>( std::type_identity<P> ) { f( static_cast<GenericImage<P>&>( image ) ); } );
}

template <class F>
bool DispatchImage( const AbstractImage& image, F&& f )
{
   return DispatchSampleType( image.IsComplexSample(), image.IsFloatSample(), image.BitsPerSample(),
                              [&]<class P>( std::type_identity<P> ) { f( static_cast<const GenericImage<P>&>( image ) ); } );
}

} // namespace pcl
