#pragma once

#include "platform/ImageVariant.h"

#include <string>

namespace corvane_host
{

// What the demo paints on, built in so that it needs no files.

// A 640×400 RGB 32-bit float night sky: a gradient from a dark zenith to a
// brighter horizon glow, with a few hundred stars. At scale 2 the same sky
// at twice the width and height.
pcl::ImageVariant MakeDemoSky( int scale = 1 );

// A 640×400 grey 32-bit float mask: 1 at the centre, falling off radially to
// 0 beyond 300 pixels.
pcl::ImageVariant MakeDemoMask();

// A stored instance of one stroke without dabs: importing it gives a session
// its fine brush.
std::string DemoBrushText();

// The event script of the demo's interactive session, paths relative to the
// demo's folder, which holds sky.fits, mask.fits, sky-large.fits (the sky at
// scale 2) and brush.json (DemoBrushText): the brush imported, a few strokes, an undo, a redo and mask changes on the sky,
// pictured step by step; the session's new instance stored and dropped on
// the large sky; the commit, undone and redone.
std::string DemoSessionScript();

// A stored Corvane instance of a few strokes: soft and hard, white and
// black, opacity 1 and 0.5.
std::string DemoInstanceText();

} // namespace corvane_host
