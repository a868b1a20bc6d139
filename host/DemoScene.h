#pragma once

#include "platform/ImageVariant.h"

#include <string>

namespace corvane_host
{

// What the demo paints on, built in so that it needs no files.

// A 640×400 RGB 32-bit float night sky: a gradient from a dark zenith to a
// brighter horizon glow, with a few hundred stars.
pcl::ImageVariant MakeDemoSky();

// A 640×400 grey 32-bit float mask: 1 at the centre, falling off radially to
// 0 beyond 300 pixels.
pcl::ImageVariant MakeDemoMask();

// A stored Corvane instance of a few strokes: soft and hard, white and
// black, opacity 1 and 0.5.
std::string DemoInstanceText();

} // namespace corvane_host
