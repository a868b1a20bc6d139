#include "painting/BrushKernelPart.h"

#include "painting/BrushKernelShape.h"
#include "painting/PaintingThreads.h"

#include <algorithm>

namespace
{

// Parts with fewer coefficients than this are built on the calling thread.
constexpr int64_t parallelBuildCoefficients = 64 * 1024;

// Rows per thread: a kernel's rows cost about the same, so a few bands per
// thread even out the threads' speeds.
constexpr int bandsPerThread = 4;

} // namespace

BrushKernelPart::BrushKernelPart( const BrushSettings& dab, const KernelPartRect& rect )
   : m_radius( dab.size ), m_rect( rect ), m_coefficients( std::make_unique_for_overwrite<float[]>( size_t( rect.Area() ) ) )
{
   const BrushKernelShape shape( dab );
   // Kernel row r and column c lie at offsets r − R and c − R from the centre.
   const auto buildRows = [&]( int first, int end ) {
      for ( int row = first; row < end; ++row )
      {
         const int32_t dy = int32_t( m_rect.top + row - m_radius );
         float* out = m_coefficients.get() + size_t( row ) * size_t( m_rect.columns );
         for ( int column = 0; column < m_rect.columns; ++column )
            out[column] = shape.At( dy, int32_t( m_rect.left + column - m_radius ) );
      }
   };
   PaintingThreads* threads = PaintingThreadsScope::Current();
   if ( threads == nullptr || threads->Threads() == 1 || m_rect.Area() < parallelBuildCoefficients )
   {
      buildRows( 0, std::max( m_rect.rows, 0 ) );
      return;
   }
   const int bands = std::min( m_rect.rows, threads->Threads() * bandsPerThread );
   threads->Run( bands, [&]( int band ) {
      buildRows( int( int64_t( m_rect.rows ) * band / bands ), int( int64_t( m_rect.rows ) * ( band + 1 ) / bands ) );
   } );
}
