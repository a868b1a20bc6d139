#include "gui/CellRegion.h"

#include <algorithm>

namespace corvane_host
{

namespace
{

// The cell holding the coordinate, rounding towards -∞.
int CellOf( int coordinate )
{
   return coordinate >= 0 ? coordinate / CellRegion::cellSize
                          : -( ( -coordinate + CellRegion::cellSize - 1 ) / CellRegion::cellSize );
}

int CellsFor( int length )
{
   return ( std::max( length, 0 ) + CellRegion::cellSize - 1 ) / CellRegion::cellSize;
}

} // namespace

// The new cells are made before anything changes: a failed allocation leaves
// the set as it was.
void CellRegion::SetArea( const QSize& size )
{
   const int columns = CellsFor( size.width() );
   const int rows = CellsFor( size.height() );
   std::vector<uint8_t> cells( size_t( columns ) * size_t( rows ), 0 );
   m_area = size;
   m_columns = columns;
   m_rows = rows;
   m_cells.swap( cells );
   m_marked = 0;
}

void CellRegion::Clear()
{
   std::fill( m_cells.begin(), m_cells.end(), uint8_t( 0 ) );
   m_marked = 0;
}

CellRegion::CellSpan CellRegion::Touched( const QRect& rect ) const
{
   if ( rect.isEmpty() )
      return {};
   return { std::max( CellOf( rect.left() ), 0 ), std::max( CellOf( rect.top() ), 0 ),
            std::min( CellOf( rect.right() ) + 1, m_columns ), std::min( CellOf( rect.bottom() ) + 1, m_rows ) };
}

// A cell on the area's right or bottom edge counts as covered when the
// rectangle reaches the edge: the cell's part outside the area is nothing.
CellRegion::CellSpan CellRegion::Covered( const QRect& rect ) const
{
   if ( rect.isEmpty() )
      return {};
   auto lastCovered = []( int end, int areaEnd ) { return end >= areaEnd ? CellsFor( areaEnd ) : CellOf( end ); };
   return { std::max( CellsFor( rect.left() ), 0 ), std::max( CellsFor( rect.top() ), 0 ),
            lastCovered( rect.right() + 1, m_area.width() ), lastCovered( rect.bottom() + 1, m_area.height() ) };
}

QRect CellRegion::RunRect( int row, int first, int end ) const
{
   const QRect run( first * cellSize, row * cellSize, ( end - first ) * cellSize, cellSize );
   return run.intersected( QRect( QPoint( 0, 0 ), m_area ) );
}

void CellRegion::Add( const QRect& rect )
{
   const CellSpan span = Touched( rect );
   for ( int row = span.top; row < span.bottom; ++row )
   {
      uint8_t* cells = Row( row );
      for ( int column = span.left; column < span.right; ++column )
      {
         m_marked += 1 - cells[column];
         cells[column] = 1;
      }
   }
}

void CellRegion::RemoveCovered( const QRect& rect )
{
   const CellSpan span = Covered( rect );
   for ( int row = span.top; row < span.bottom; ++row )
   {
      uint8_t* cells = Row( row );
      for ( int column = span.left; column < span.right; ++column )
      {
         m_marked -= cells[column];
         cells[column] = 0;
      }
   }
}

// Calls f( row, first, end ) for each run of marked cells [first, end) of
// the span's rows, within its columns.
template <class F>
void CellRegion::ForRuns( const CellSpan& span, F&& f ) const
{
   for ( int row = span.top; row < span.bottom; ++row )
   {
      const uint8_t* cells = m_cells.data() + size_t( row ) * size_t( m_columns );
      for ( int column = span.left; column < span.right; )
      {
         if ( cells[column] == 0 )
         {
            ++column;
            continue;
         }
         const int first = column;
         while ( column < span.right && cells[column] != 0 )
            ++column;
         f( row, first, column );
      }
   }
}

// The runs are gathered before any cell is unmarked: a failed allocation
// leaves the set as it was.
std::vector<QRect> CellRegion::Take( const QRect& rect )
{
   const CellSpan span = Touched( rect );
   std::vector<QRect> runs;
   ForRuns( span, [&]( int row, int first, int end ) { runs.push_back( RunRect( row, first, end ) ); } );
   ForRuns( span, [&]( int row, int first, int end ) {
      std::fill( Row( row ) + first, Row( row ) + end, uint8_t( 0 ) );
      m_marked -= size_t( end - first );
   } );
   return runs;
}

QRegion CellRegion::Region() const
{
   // Runs of one row of cells share their top and height and never touch:
   // the banded form a region is made of, so it takes them as they are.
   std::vector<QRect> runs;
   ForRuns( { 0, 0, m_columns, m_rows },
            [&]( int row, int first, int end ) { runs.push_back( RunRect( row, first, end ) ); } );
   QRegion region;
   region.setRects( runs.data(), int( runs.size() ) );
   return region;
}

} // namespace corvane_host
