#pragma once

// The mask of a general-path dab: for each painted target sample, the mask
// sample at the same column and row either leaves the target sample alone
// (it equals the mask type's zero, or its full-scale value when the mask is
// inverted) or gives the weight m of the painted value:
//    m = r        (not inverted)
//    m = 1 − r    (inverted)
// r being the mask sample as a real (SampleReader<M>), neither r nor m
// clamped. An image without pixels is no mask.

#include "painting/FloatEquality.h"
#include "painting/Prefetch.h"
#include "painting/SampleConversion.h"
#include "painting/SampleLoops.h"
#include "platform/GenericImage.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

namespace detail
{

// The stored value of a mask sample that leaves the target alone: zero, or
// full scale (1, 1 + 0i or the integer maximum) when the mask is inverted.
template <class M>
typename M::sample MaskSkipSample( bool inverted )
{
   using sample = typename M::sample;
   if constexpr ( M::isComplex )
      return sample{ typename M::component( inverted ? 1 : 0 ), typename M::component( 0 ) };
   else if constexpr ( M::isFloat )
      return sample( inverted ? 1 : 0 );
   else
      return inverted ? M::maxSampleValue : sample( 0 );
}

} // namespace detail

// Per dab: whether the dab is masked, the mask plane that weights each
// target colour channel and the mask's row length; per sample: the skip test
// on the raw sample and the weight.
template <class M>
class MaskWeight
{
public:
   using sample = typename M::sample;

   MaskWeight( const pcl::GenericImage<M>& mask, bool inverted )
      : m_skipValue( detail::MaskSkipSample<M>( inverted ) )
      , m_weightOffset( inverted ? 1.0 : 0.0 )
      , m_weightSign( inverted ? -1.0 : 1.0 )
   {
      if ( mask.IsEmpty() )
         return;
      m_masked = true;
      m_width = mask.Width();
      m_height = mask.Height();
      // Target channel j reads channel j of a colour mask and channel 0 of a
      // grey one; mask channels above 2 (alpha) are never read.
      const int channelCap = mask.IsColor() ? 2 : 0;
      for ( int j = 0; j < int( m_planes.size() ); ++j )
         m_planes[j] = mask.PixelData( std::min( j, channelCap ) );
   }

   bool IsMasked() const { return m_masked; }
   int Width() const { return m_width; }
   int Height() const { return m_height; }

   // The mask samples that weight target colour channel j (0, 1 or 2).
   const sample* Plane( int targetChannel ) const { return m_planes[targetChannel]; }

   // Where the sample at column x, row y lies in a plane: the mask's own
   // width is its row length.
   ptrdiff_t Index( int x, int y ) const { return ptrdiff_t( y ) * m_width + x; }

   // The sample at column x, row y of a plane.
   sample At( const sample* plane, int x, int y ) const { return plane[Index( x, y )]; }

   // Requests count samples from (x, y) in the planes that weight the colour
   // channels, once for a plane that weights several.
   void PrefetchRow( int x, int y, int count ) const
   {
      for ( size_t j = 0; j < m_planes.size(); ++j )
         if ( m_planes[j] != nullptr && ( j == 0 || m_planes[j] != m_planes[j - 1] ) )
            PrefetchSpan( m_planes[j] + Index( x, y ), size_t( count ) * sizeof( sample ) );
   }

   // True when the raw sample leaves the target sample untouched. Compared in
   // the sample's own type; a NaN part counts as equal to the skip value.
   bool Skips( sample s ) const
   {
      if constexpr ( M::isComplex )
         return EqualOrNaN( s.re, m_skipValue.re ) && EqualOrNaN( s.im, m_skipValue.im );
      else if constexpr ( M::isFloat )
         return EqualOrNaN( s, m_skipValue );
      else
         return s == m_skipValue;
   }

   // Whether any of count samples from first weights its target sample.
   bool WeightsAny( const sample* first, int count ) const
   {
      for ( int i = 0; i < count; ++i )
         if ( !Skips( first[i] ) )
            return true;
      return false;
   }

   // m of a sample that is not skipped: 0 + 1·r is r and 1 + (−1)·r is 1 − r,
   // bit for bit (a −0 that would turn into +0 is always skipped when not inverted).
   double Weight( sample s ) const { return m_weightOffset + m_weightSign * m_read( s ); }

   // The weights of count samples from first, skipped ones included.
   SAMPLE_LOOP_CLONES void Weights( const sample* first, int count, double* weights ) const
   {
      for ( int i = 0; i < count; ++i )
         weights[i] = Weight( first[i] );
   }

   // The weights of the samples [first, first + lanes), skipped ones included,
   // each as Weight() works it out.
   template <int lanes>
   RealLanes<lanes> WeightLanes( const sample* first ) const
   {
      return BroadcastLanes<lanes>( m_weightOffset )
             + BroadcastLanes<lanes>( m_weightSign ) * m_read.template Lanes<lanes>( first );
   }

   // Which of the samples [first, first + lanes) Skips(), as lanes of flags.
   template <int lanes>
   FlagLanes<lanes> SkipLanes( const sample* first ) const
   {
      FlagLanes<lanes> skips;
      if constexpr ( M::isComplex )
         for ( int k = 0; k < lanes; ++k )
            skips[k] = Skips( first[k] ) ? -1 : 0;
      else
      {
         typedef sample vector __attribute__( ( vector_size( lanes * sizeof( sample ) ) ) );
         vector values;
         std::memcpy( &values, first, sizeof values );
         auto equal = values == ( vector{} + m_skipValue );
         if constexpr ( M::isFloat )
            equal |= values != values;
         skips = __builtin_convertvector( equal, FlagLanes<lanes> );
      }
      return skips;
   }

private:
   SampleReader<M> m_read;
   sample m_skipValue;
   double m_weightOffset;
   double m_weightSign;
   bool m_masked = false;
   int m_width = 0;
   int m_height = 0;
   std::array<const sample*, 3> m_planes{};
};
