#pragma once

#include "module/BrushRecords.h"
#include "platform/Array.h"
#include "platform/Geometry.h"

#include <cstdint>

// One stroke of an interactive session: the brush it was painted with, the
// offset it carried, its dab centres in painting order (shared between copies
// of the record) and the smallest rectangle holding all its dabs.
struct StrokeRecord
{
   BrushSettings brush;
   int32_t offsetX = 0;
   int32_t offsetY = 0;
   pcl::Array<SequenceEntry> points;
   pcl::Rect bounds;  // (0, 0, 0, 0) without points
};
