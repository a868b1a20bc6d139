#include "painting/WindowBands.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <vector>

namespace
{

// A window of rows [top, top + height), told apart from the others by its
// first column, its index.
DabWindow WindowOfRows( int index, int top, int height )
{
   DabWindow window;
   window.left = index;
   window.top = top;
   window.width = 2000;
   window.height = height;
   return window;
}

// For every image row, the windows painted on it, in the order painted.
std::map<int, std::vector<int>> PaintedRows( std::span<const DabWindow> windows, int threads )
{
   PaintingThreads pool( threads );
   const PaintingThreadsScope scope( pool );
   std::map<int, std::vector<int>> painted;
   std::mutex mutex;
   PaintWindowsInBands( windows, 3, [&]( const DabWindow& part ) {
      std::lock_guard lock( mutex );
      for ( int row = part.top; row < part.top + part.height; ++row )
         painted[row].push_back( part.left );
   } );
   return painted;
}

// Every row of every window is painted once, and each row receives its
// windows in their order, on any number of threads; empty windows paint
// nothing. The windows overlap, some only in part, one lies inside another
// and one is apart from the rest, so that bands cut them everywhere.
TEST( WindowBands, EachRowGetsItsWindowsOnceAndInOrder )
{
   const std::vector<DabWindow> windows = { WindowOfRows( 0, 10, 50 ), WindowOfRows( 1, 40, 7 ),
                                            WindowOfRows( 2, 0, 1 ),   DabWindow(),
                                            WindowOfRows( 4, 30, 80 ), WindowOfRows( 5, 200, 13 ),
                                            WindowOfRows( 6, 12, 3 ),  WindowOfRows( 7, 59, 1 ) };
   std::map<int, std::vector<int>> expected;
   for ( int index = 0; index < int( windows.size() ); ++index )
      for ( int row = windows[index].top; row < windows[index].top + windows[index].height; ++row )
         expected[row].push_back( index );
   for ( int threads : { 1, 2, 3, 5, 8 } )
      EXPECT_EQ( PaintedRows( windows, threads ), expected ) << threads << " threads";
}

} // namespace
