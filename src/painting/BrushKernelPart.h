#pragma once

// A part of a brush kernel, built alone: the coefficients of a rectangle of
// its (2R + 1)² matrix, each equal bit for bit to the whole kernel's at the
// same place (BrushKernelShape). A dab far larger than the image it lands on
// builds only the part that lands on it.

#include "module/BrushRecords.h"
#include "painting/BrushKernelCache.h"
#include "painting/IndexRect.h"

#include <cstdint>
#include <memory>

class BrushKernelPart
{
public:
   BrushKernelPart() = default;

   // Builds a rectangle of the kernel of a dab of these settings, whose size
   // is the radius painted: the coefficients of kernel columns [x0, x1) and
   // rows [y0, y1); on the painting threads of the calling thread's scope
   // when there are some and the part is large.
   BrushKernelPart( const BrushSettings& dab, const IndexRect& rect );

   const IndexRect& Rect() const { return m_rect; }

   // The part's weights, valid while the part lives.
   BrushKernelWeights Weights() const
   {
      return { m_radius, m_coefficients.get(), m_rect.y0, m_rect.x0, int( m_rect.Height() ), int( m_rect.Width() ) };
   }

private:
   int m_radius = 0;
   IndexRect m_rect;
   // Not initialised before the build writes it: the threads that build the
   // part are the first to touch its memory.
   std::unique_ptr<float[]> m_coefficients;
};
