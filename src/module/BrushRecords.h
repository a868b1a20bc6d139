#pragma once

#include <cstdint>

namespace pcl
{
class KernelFilter;
}

// One brush: the dab radius in pixels, the edge softness and the opacity (both
// 0 to 1), and the colour (0 paints black, any other value white).
struct BrushSettings
{
   int32_t size = 75;
   float softness = 0.5f;
   float opacity = 1.0f;
   uint32_t color = 1;

   // Builds the brush kernel for this record's size, softness and opacity
   // (color is not read). Defined with the painting core.
   pcl::KernelFilter CreateKernel() const;
};

// One "brush" row of an instance: a recorded stroke.
struct BrushAction
{
   int32_t referenceWidth = 0;   // always 0; no reader gives it effect
   int32_t referenceHeight = 0;  // always 0
   int32_t anchorX = 0;          // the stroke's first point minus its offset
   int32_t anchorY = 0;
   BrushSettings settings;
};

// One "sequence" row: a recorded dab. Interactive stroke points carry the
// action index 0xFFFFFFFF (no stroke).
struct SequenceEntry
{
   uint32_t actionIndex = 0xFFFFFFFFu;
   int32_t x = 0;
   int32_t y = 0;
};
