#pragma once

#include "platform/Geometry.h"

namespace corvane_host
{

// What shows an image window to a person: the host's redraw requests, in
// image coordinates, go to it. The window's own display does nothing (no one
// looks at a window of a batch command); the GUI puts its widget in place.
class WindowDisplay
{
public:
   virtual ~WindowDisplay() = default;

   // The pixels of the rectangle changed.
   virtual void RegenerateImageRect( const pcl::DRect& ) {}
   // Only what is drawn over the rectangle changed.
   virtual void UpdateImageRect( const pcl::DRect& ) {}
   // Everything visible changed (another view, zoom, mask or image).
   virtual void RegenerateViewport() {}
   virtual void BringToFront() {}
   // Screen pixels per viewport pixel, as the module sees them: it draws its
   // lines that many viewport pixels wide.
   virtual double DisplayPixelRatio() const { return 1; }
};

} // namespace corvane_host
