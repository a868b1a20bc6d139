#pragma once

#include "module/BrushRecords.h"
#include "platform/KernelFilter.h"

#include <cstdint>

// The process-wide brush kernel and the settings it was built from (its size
// being the radius actually built). Painting is single-threaded: dabs are
// painted one at a time in the whole process.
extern pcl::KernelFilter s_brushKernel;
extern BrushSettings s_brushKernelSettings;

// Installs a freshly built kernel: moves its coefficients and name into
// s_brushKernel (no copy), leaving the given filter without them.
pcl::KernelFilter& SetBrushKernel( pcl::KernelFilter& built );

// Counts the kernels installed so far: it changes whenever s_brushKernel is
// given other weights, so what is derived from the weights can tell whether
// it still holds without reading them.
uint64_t BrushKernelGeneration();

// The weights of one dab: the coefficients of its (2·radius + 1)² kernel, or
// of a part of it, row after row. The part held covers kernel rows [top,
// top + rows) and columns [left, left + columns); weights points at its
// first coefficient, kernel coefficient (top, left). The weight of pixel
// (dx, dy) from the centre is kernel coefficient (dy + radius, dx + radius).
struct BrushKernelWeights
{
   int radius = 0;
   const float* weights = nullptr;
   int64_t top = 0;
   int64_t left = 0;
   int rows = 0;
   int columns = 0;

   // The weights of a whole kernel of this radius (none for a negative one).
   static BrushKernelWeights Whole( int radius, const float* weights )
   {
      const int side = radius < 0 ? 0 : 2 * radius + 1;
      return { radius, weights, 0, 0, side, side };
   }
};

// The weights of a kernel built for the radius: its coefficients, or for
// radius 0 the centre of its 3 × 3 matrix (a dab of radius 0 covers its
// centre pixel only, weighted by the opacity).
BrushKernelWeights WeightsOf( const pcl::KernelFilter& kernel, int radius );

// The kernel for a dab of these settings, whose size is the radius painted:
// rebuilt when the cached one is empty or its radius, softness or opacity
// differ (NaN counting as equal); colour alone never rebuilds it. The stored
// settings change only once a new kernel is in place, so a failed build
// leaves the cache as it was.
BrushKernelWeights AcquireBrushKernel( const BrushSettings& dab );

// Whether the cached kernel is the one of a dab of these settings, so that
// acquiring it builds nothing.
bool IsBrushKernelCached( const BrushSettings& dab );
