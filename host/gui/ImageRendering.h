#pragma once

#include "core/Viewport.h"

#include "platform/AbstractImage.h"

#include <QImage>
#include <QRect>

namespace corvane_host
{

// A mask shown over the image: its protected parts tinted.
struct MaskOverlay
{
   const pcl::AbstractImage* mask = nullptr;  // null: no overlay
   bool inverted = false;
};

// What the viewport shows in a rectangle of it (viewport pixels): the image
// through the viewport's zoom and scroll, each viewport pixel taking the
// image pixel under its centre; samples shown linearly, [0, 1] from black to
// white, grey or RGB; a mask overlay tints red where the mask protects;
// outside the image, the background. The work follows the rectangle's area.
// Throws std::bad_alloc when memory runs out.
QImage RenderViewport( const pcl::AbstractImage& image, const Viewport& viewport, const QRect& rect,
                       const MaskOverlay& overlay = {} );

// The same rendering written into a picture (32-bit RGB) that holds the
// whole viewport, at the rectangle's own place; the rectangle must lie
// inside the picture.
void RenderViewportInto( QImage& picture, const pcl::AbstractImage& image, const Viewport& viewport,
                         const QRect& rect, const MaskOverlay& overlay = {} );

} // namespace corvane_host
