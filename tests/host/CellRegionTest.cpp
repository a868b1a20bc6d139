// The changed parts of a widget gathered as cells of an 8-pixel grid: what a
// repaint covers, and what is left to render.

#include "gui/CellRegion.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using corvane_host::CellRegion;

std::vector<QRect> RectsOf( const QRegion& region )
{
   return { region.begin(), region.end() };
}

// A 20 × 13 area: three columns of cells (the last 4 pixels wide) and two
// rows (the last 5 pixels high).
CellRegion SmallArea()
{
   CellRegion cells;
   cells.SetArea( QSize( 20, 13 ) );
   return cells;
}

TEST( CellRegionTest, MarksTheWholeCellsARectangleTouchesClippedToTheArea )
{
   struct Case
   {
      QRect added;
      std::vector<QRect> region;
   };
   const Case cases[] = {
      { QRect( 3, 2, 1, 1 ), { QRect( 0, 0, 8, 8 ) } },
      { QRect( 7, 7, 2, 2 ), { QRect( 0, 0, 16, 8 ), QRect( 0, 8, 16, 5 ) } },
      { QRect( 17, 10, 30, 30 ), { QRect( 16, 8, 4, 5 ) } },     // the edge cell, clipped
      { QRect( -9, -9, 10, 10 ), { QRect( 0, 0, 8, 8 ) } },      // partly outside
      { QRect( -30, 2, 10, 10 ), {} },                           // wholly outside
      { QRect( 5, 5, 0, 4 ), {} },                               // empty
   };
   for ( const Case& c : cases )
   {
      CellRegion cells = SmallArea();
      cells.Add( c.added );
      EXPECT_EQ( RectsOf( cells.Region() ), c.region ) << c.added.x() << "," << c.added.y();
      EXPECT_EQ( cells.IsEmpty(), c.region.empty() );
   }
}

// Overlapping rectangles mark each cell once; a row of cells reads back as
// its runs, one region of rows.
TEST( CellRegionTest, OverlappingRectanglesReadBackAsRunsPerRowOfCells )
{
   CellRegion cells = SmallArea();
   cells.Add( QRect( 0, 0, 4, 4 ) );
   cells.Add( QRect( 2, 2, 4, 4 ) );
   cells.Add( QRect( 17, 0, 2, 2 ) );
   cells.Add( QRect( 9, 9, 2, 2 ) );
   const std::vector<QRect> expected{ QRect( 0, 0, 8, 8 ), QRect( 16, 0, 4, 8 ), QRect( 8, 8, 8, 5 ) };
   EXPECT_EQ( RectsOf( cells.Region() ), expected );
   EXPECT_EQ( cells.Region(), QRegion( QRect( 0, 0, 8, 8 ) ) + QRect( 16, 0, 4, 8 ) + QRect( 8, 8, 8, 5 ) );
}

TEST( CellRegionTest, TakeGivesTheRunsTouchedAndLeavesTheRest )
{
   CellRegion cells = SmallArea();
   cells.Add( QRect( 0, 0, 20, 13 ) );
   const std::vector<QRect> taken = cells.Take( QRect( 9, 3, 1, 6 ) );
   EXPECT_EQ( taken, ( std::vector<QRect>{ QRect( 8, 0, 8, 8 ), QRect( 8, 8, 8, 5 ) } ) );
   const std::vector<QRect> left{ QRect( 0, 0, 8, 8 ), QRect( 16, 0, 4, 8 ), QRect( 0, 8, 8, 5 ),
                                  QRect( 16, 8, 4, 5 ) };
   EXPECT_EQ( RectsOf( cells.Region() ), left );
   EXPECT_TRUE( cells.Take( QRect( 9, 3, 1, 6 ) ).empty() );
   cells.Take( QRect( 0, 0, 20, 13 ) );
   EXPECT_TRUE( cells.IsEmpty() );
}

// Only cells a painted rectangle wholly covers stop being due; a cell on the
// area's edge is covered when the rectangle reaches the edge.
TEST( CellRegionTest, RemoveCoveredKeepsCellsOnlyPartlyCovered )
{
   CellRegion cells = SmallArea();
   cells.Add( QRect( 0, 0, 20, 13 ) );
   cells.RemoveCovered( QRect( 1, 0, 15, 8 ) );   // covers cell (1, 0) only
   cells.RemoveCovered( QRect( 16, 8, 10, 10 ) );  // the corner cell, to the area's edge
   const std::vector<QRect> left{ QRect( 0, 0, 8, 8 ), QRect( 16, 0, 4, 8 ), QRect( 0, 8, 16, 5 ) };
   EXPECT_EQ( RectsOf( cells.Region() ), left );
}

TEST( CellRegionTest, SettingTheAreaEmptiesIt )
{
   CellRegion cells = SmallArea();
   cells.Add( QRect( 0, 0, 20, 13 ) );
   cells.SetArea( QSize( 40, 40 ) );
   EXPECT_TRUE( cells.IsEmpty() );
   EXPECT_TRUE( cells.Region().isEmpty() );
   EXPECT_EQ( cells.Area(), QSize( 40, 40 ) );
}

} // namespace
