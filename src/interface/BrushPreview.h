#pragma once

#include "module/BrushRecords.h"

namespace pcl
{
class Bitmap;
}

// The side of the brush preview bitmap, in pixels.
constexpr int brushPreviewSize = 128;

// Draws the brush's kernel into a brushPreviewSize-square bitmap, one pixel
// for each block of 4 × 4 coefficients, centred: light on black for a white
// brush, dark on white for a black one. A hard brush (softness 0) shows only
// its coefficients above 0.1. A brush wider than the bitmap is clipped to it.
void DrawBrushPreview( pcl::Bitmap& bitmap, const BrushSettings& brush );
