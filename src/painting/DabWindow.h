#pragma once

#include "module/BrushRecords.h"
#include "painting/BrushKernelCache.h"
#include "painting/IndexRect.h"

#include <algorithm>
#include <cstdint>

// The part of a dab's (2R + 1) × (2R + 1) window that lies on pixels: the
// window is centred on the dab and clipped once to the columns and rows that
// the painted images all have, and to the part of the kernel held. Kernel
// coefficients stay matched to pixels by window position, so a clipped dab
// is the same dab cut off, not shifted.
struct DabWindow
{
   int left = 0;                   // first image column painted
   int top = 0;                    // first image row painted
   int width = 0;                  // columns painted; 0 when nothing is
   int height = 0;                 // rows painted; 0 when nothing is
   const float* firstWeight = nullptr;  // coefficient of pixel (left, top)
   int64_t weightStride = 0;       // coefficients per row of the kernel part held
   int kernelRow = 0;              // row of the kernel part of the window's first row
   int kernelColumn = 0;           // column of the kernel part of the window's first column

   bool IsEmpty() const { return width <= 0 || height <= 0; }

   // count rows of this window from its row first, same columns.
   DabWindow Rows( int first, int count ) const
   {
      DabWindow rows = *this;
      rows.top += first;
      rows.kernelRow += first;
      rows.height = count;
      rows.firstWeight += first * weightStride;
      return rows;
   }

   // The rows of this window between image rows top and bottom (exclusive),
   // same columns; empty when there are none.
   DabWindow RowsBetween( int top, int bottom ) const
   {
      const int first = std::max( top, this->top ) - this->top;
      const int end = std::min( bottom, this->top + height ) - this->top;
      return first < end ? Rows( first, end - first ) : DabWindow();
   }

   // The window of a dab centred on position, clipped to [0, columns) ×
   // [0, rows). A negative radius gives an empty window.
   static DabWindow Clip( const SequenceEntry& position, const BrushKernelWeights& kernel, int columns, int rows )
   {
      return Clip( position, kernel, IndexRect{ 0, 0, columns, rows } );
   }

   // The window clipped to the bounds, pixels of the image.
   static DabWindow Clip( const SequenceEntry& position, const BrushKernelWeights& kernel, const IndexRect& bounds )
   {
      // The image rectangle of the kernel's part held.
      const int64_t partLeft = int64_t( position.x ) - kernel.radius + kernel.left;
      const int64_t partTop = int64_t( position.y ) - kernel.radius + kernel.top;
      const IndexRect painted =
         IndexRect{ partLeft, partTop, partLeft + kernel.columns, partTop + kernel.rows }.Intersection( bounds );
      DabWindow window;
      if ( painted.IsEmpty() )
         return window;
      window.left = int( painted.x0 );
      window.top = int( painted.y0 );
      window.width = int( painted.Width() );
      window.height = int( painted.Height() );
      window.weightStride = kernel.columns;
      window.kernelRow = int( painted.y0 - partTop );
      window.kernelColumn = int( painted.x0 - partLeft );
      window.firstWeight = kernel.weights + window.kernelRow * window.weightStride + window.kernelColumn;
      return window;
   }
};
