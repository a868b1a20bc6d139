#pragma once

#include <algorithm>
#include <cstdint>

// A rectangle of a grid, columns [x0, x1) × rows [y0, y1): of an image's
// pixels, or of a kernel's coefficients. Wide enough for the window of any
// dab, whatever its radius and centre.
struct IndexRect
{
   int64_t x0 = 0;
   int64_t y0 = 0;
   int64_t x1 = 0;
   int64_t y1 = 0;

   bool IsEmpty() const { return x1 <= x0 || y1 <= y0; }
   int64_t Width() const { return IsEmpty() ? 0 : x1 - x0; }
   int64_t Height() const { return IsEmpty() ? 0 : y1 - y0; }
   int64_t Area() const { return Width() * Height(); }

   IndexRect Intersection( const IndexRect& other ) const
   {
      return { std::max( x0, other.x0 ), std::max( y0, other.y0 ), std::min( x1, other.x1 ), std::min( y1, other.y1 ) };
   }

   // The rectangle moved by (dx, dy).
   IndexRect Moved( int64_t dx, int64_t dy ) const { return { x0 + dx, y0 + dy, x1 + dx, y1 + dy }; }

   // Whether this rectangle, not empty, covers all of other.
   bool Contains( const IndexRect& other ) const
   {
      return !IsEmpty() && x0 <= other.x0 && y0 <= other.y0 && other.x1 <= x1 && other.y1 <= y1;
   }
};
