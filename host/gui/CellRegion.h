#pragma once

#include <QRect>
#include <QRegion>
#include <QSize>

#include <cstdint>
#include <vector>

namespace corvane_host
{

// A set of cells of an 8-pixel grid over an area: the parts of a widget that
// changed, marked as rectangles arrive. Marking costs the cells a rectangle
// covers, however many rectangles came before (a stroke's dabs arrive by the
// hundred and overlap), and the set reads back as runs of cells along each
// row of cells, clipped to the area.
class CellRegion
{
public:
   static constexpr int cellSize = 8;

   // Empties the set and fits it to an area of this size. A failed
   // allocation (std::bad_alloc) leaves the set as it was.
   void SetArea( const QSize& size );
   QSize Area() const { return m_area; }
   // Unmarks every cell; allocates nothing.
   void Clear();

   // Marks the cells the rectangle touches.
   void Add( const QRect& rect );
   // Unmarks the cells lying wholly inside the rectangle.
   void RemoveCovered( const QRect& rect );
   // Unmarks every cell the rectangle touches and returns them, as runs. A
   // failed allocation leaves the set as it was.
   std::vector<QRect> Take( const QRect& rect );

   bool IsEmpty() const { return m_marked == 0; }
   // The marked cells as one region of runs.
   QRegion Region() const;

private:
   // The cells [left, right) × [top, bottom) of the grid.
   struct CellSpan
   {
      int left = 0, top = 0, right = 0, bottom = 0;
   };

   CellSpan Touched( const QRect& rect ) const;
   CellSpan Covered( const QRect& rect ) const;
   QRect RunRect( int row, int first, int end ) const;
   template <class F>
   void ForRuns( const CellSpan& span, F&& f ) const;
   uint8_t* Row( int row ) { return m_cells.data() + size_t( row ) * size_t( m_columns ); }

   QSize m_area;
   int m_columns = 0;
   int m_rows = 0;
   std::vector<uint8_t> m_cells;  // 1 where marked, row after row
   size_t m_marked = 0;
};

} // namespace corvane_host
