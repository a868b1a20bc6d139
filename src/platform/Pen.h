#pragma once

#include <cstdint>

namespace pcl
{

// Line styles, caps and joins of a pen, in the platform's codes.
namespace PenStyle
{
constexpr int Empty = 0;
constexpr int Solid = 1;
constexpr int Dash = 2;
constexpr int Dot = 3;
} // namespace PenStyle
namespace PenCap
{
constexpr int Flat = 0;
constexpr int Square = 1;
constexpr int Round = 2;
} // namespace PenCap
namespace PenJoin
{
constexpr int Miter = 0;
constexpr int Bevel = 1;
constexpr int Round = 2;
} // namespace PenJoin

// How lines are drawn: a colour (0xAARRGGBB), a width in viewport pixels, a
// style, a cap and a join.
struct Pen
{
   Pen( uint32_t color = 0xFF000000u, float width = 0, int style = PenStyle::Solid, int cap = PenCap::Square,
        int join = PenJoin::Miter )
      : color( color ), width( width ), style( style ), cap( cap ), join( join )
   {
   }

   uint32_t color;
   float width;
   int style;
   int cap;
   int join;
};

// How areas are filled: a colour and a style (0: nothing is filled).
struct Brush
{
   static Brush Null() { return Brush{ 0, 0 }; }

   uint32_t color = 0xFF000000u;
   int style = 1;  // solid
};

} // namespace pcl
