#pragma once

#include "module/BrushRecords.h"
#include "painting/BrushKernelCache.h"

#include <algorithm>
#include <cstdint>

// The part of a dab's (2R + 1) × (2R + 1) window that lies on pixels: the
// window is centred on the dab and clipped once to the columns and rows that
// the painted images all have. Kernel coefficients stay matched to pixels by
// window position, so a clipped dab is the same dab cut off, not shifted.
struct DirectDabWindow
{
   int left = 0;                   // first image column painted
   int top = 0;                    // first image row painted
   int width = 0;                  // columns painted; 0 when nothing is
   int height = 0;                 // rows painted; 0 when nothing is
   const float* firstWeight = nullptr;  // coefficient of pixel (left, top)
   int64_t weightStride = 0;       // coefficients per kernel row, 2R + 1

   bool IsEmpty() const { return width <= 0 || height <= 0; }

   // The window of a dab centred on position, clipped to [0, columns) ×
   // [0, rows). A negative radius gives an empty window.
   static DirectDabWindow Clip( const SequenceEntry& position, const BrushKernelWeights& kernel, int columns,
                                int rows )
   {
      const int64_t n = 2 * int64_t( kernel.radius ) + 1;
      const int64_t windowLeft = int64_t( position.x ) - kernel.radius;
      const int64_t windowTop = int64_t( position.y ) - kernel.radius;
      const int64_t x0 = std::max<int64_t>( windowLeft, 0 );
      const int64_t y0 = std::max<int64_t>( windowTop, 0 );
      const int64_t x1 = std::min<int64_t>( windowLeft + n, columns );
      const int64_t y1 = std::min<int64_t>( windowTop + n, rows );
      DirectDabWindow window;
      if ( x1 <= x0 || y1 <= y0 )
         return window;
      window.left = int( x0 );
      window.top = int( y0 );
      window.width = int( x1 - x0 );
      window.height = int( y1 - y0 );
      window.weightStride = n;
      window.firstWeight = kernel.weights + ( y0 - windowTop ) * n + ( x0 - windowLeft );
      return window;
   }
};
