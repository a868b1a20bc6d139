#pragma once

// A part of a brush kernel, built alone: the coefficients of a rectangle of
// its (2R + 1)² matrix, each equal bit for bit to the whole kernel's at the
// same place (BrushKernelShape). A dab far larger than the image it lands on
// builds only the part that lands on it.

#include "module/BrushRecords.h"
#include "painting/BrushKernelCache.h"

#include <cstdint>
#include <memory>

// A rectangle of a kernel's matrix: rows [top, top + rows) and columns
// [left, left + columns).
struct KernelPartRect
{
   int64_t top = 0;
   int64_t left = 0;
   int rows = 0;
   int columns = 0;

   bool IsEmpty() const { return rows <= 0 || columns <= 0; }
   int64_t Area() const { return IsEmpty() ? 0 : int64_t( rows ) * columns; }

   // Whether this rectangle, not empty, covers all of other.
   bool Contains( const KernelPartRect& other ) const
   {
      return !IsEmpty() && top <= other.top && left <= other.left && other.top + other.rows <= top + rows
             && other.left + other.columns <= left + columns;
   }
};

class BrushKernelPart
{
public:
   BrushKernelPart() = default;

   // Builds the rectangle of the kernel of a dab of these settings, whose
   // size is the radius painted; on the painting threads of the calling
   // thread's scope when there are some and the part is large.
   BrushKernelPart( const BrushSettings& dab, const KernelPartRect& rect );

   const KernelPartRect& Rect() const { return m_rect; }

   // The part's weights, valid while the part lives.
   BrushKernelWeights Weights() const
   {
      return { m_radius, m_coefficients.get(), m_rect.top, m_rect.left, m_rect.rows, m_rect.columns };
   }

private:
   int m_radius = 0;
   KernelPartRect m_rect;
   // Not initialised before the build writes it: the threads that build the
   // part are the first to touch its memory.
   std::unique_ptr<float[]> m_coefficients;
};
