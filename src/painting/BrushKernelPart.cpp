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

BrushKernelPart::BrushKernelPart( const BrushSettings& dab, const IndexRect& rect )
   : m_radius( dab.size ), m_rect( rect ), m_coefficients( std::make_unique_for_overwrite<float[]>( size_t( rect.Area() ) ) )
{
   const BrushKernelShape shape( dab );
   const int rows = int( m_rect.Height() );
   const int columns = int( m_rect.Width() );
   // Kernel row r and column c lie at offsets r − R and c − R from the centre.
   const auto buildRows = [&]( int first, int end ) {
      for ( int row = first; row < end; ++row )
      {
         const int32_t dy = int32_t( m_rect.y0 + row - m_radius );
         float* out = m_coefficients.get() + size_t( row ) * size_t( columns );
         for ( int column = 0; column < columns; ++column )
            out[column] = shape.At( dy, int32_t( m_rect.x0 + column - m_radius ) );
      }
   };
   PaintingThreads* threads = PaintingThreadsScope::Current();
   if ( threads == nullptr || threads->Threads() == 1 || m_rect.Area() < parallelBuildCoefficients )
   {
      buildRows( 0, rows );
      return;
   }
   const int bands = std::min( rows, threads->Threads() * bandsPerThread );
   threads->Run( bands, [&]( int band ) {
      buildRows( int( int64_t( rows ) * band / bands ), int( int64_t( rows ) * ( band + 1 ) / bands ) );
   } );
}
