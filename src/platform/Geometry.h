#pragma once

#include <algorithm>

namespace pcl
{

// A point with integer coordinates.
struct Point
{
   int x = 0;
   int y = 0;
};

// A point with real coordinates.
struct DPoint
{
   double x = 0;
   double y = 0;
};

// A rectangle from (x0, y0) to (x1, y1), right and bottom edges excluded.
// Its corners may come in either order; Ordered() puts them in order.
template <typename T>
struct GenericRectangle
{
   T x0 = 0;
   T y0 = 0;
   T x1 = 0;
   T y1 = 0;

   T Width() const { return x1 - x0; }
   T Height() const { return y1 - y0; }

   // No area: no width or no height (after ordering the corners).
   bool IsEmpty() const { return x0 == x1 || y0 == y1; }

   GenericRectangle Ordered() const
   {
      return { std::min( x0, x1 ), std::min( y0, y1 ), std::max( x0, x1 ), std::max( y0, y1 ) };
   }

   // The smallest rectangle holding both (both ordered).
   GenericRectangle Union( const GenericRectangle& r ) const
   {
      return { std::min( x0, r.x0 ), std::min( y0, r.y0 ), std::max( x1, r.x1 ), std::max( y1, r.y1 ) };
   }

   // The common part of both (both ordered); empty when they do not meet.
   GenericRectangle Intersection( const GenericRectangle& r ) const
   {
      GenericRectangle i{ std::max( x0, r.x0 ), std::max( y0, r.y0 ), std::min( x1, r.x1 ), std::min( y1, r.y1 ) };
      if ( i.x0 >= i.x1 || i.y0 >= i.y1 )
         return {};
      return i;
   }

   friend bool operator==( const GenericRectangle&, const GenericRectangle& ) = default;
};

using Rect = GenericRectangle<int>;
using DRect = GenericRectangle<double>;

} // namespace pcl
