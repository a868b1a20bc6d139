#pragma once

#include "core/HostHandles.h"

#include "platform/Geometry.h"

#include <cstdint>

namespace corvane_host
{

class BitmapObject;

// A drawing context the host lends an interface, in viewport coordinates (or
// on a control, in the control's physical pixels); its handle is what the
// interface's VectorGraphics or Graphics holds. Colours are 0xAARRGGBB;
// operator, pen and brush codes are the platform's (Pen.h, VectorGraphics.h).
// The GUI draws with a painter.
class GraphicsContext : public pcl::HostGraphics
{
public:
   virtual ~GraphicsContext() = default;

   virtual void SetCompositionOperator( int op ) = 0;
   virtual void EnableAntialiasing( bool enable ) = 0;
   virtual void SetPen( uint32_t color, float width, int style, int cap, int join ) = 0;
   virtual void SetBrush( uint32_t color, int style ) = 0;
   // The ellipse inscribed in the rectangle.
   virtual void DrawEllipse( double x0, double y0, double x1, double y1 ) = 0;
   // Smooth or nearest-pixel scaling of bitmaps.
   virtual void EnableSmoothInterpolation( bool enable ) = 0;
   // The whole bitmap scaled into the rectangle.
   virtual void DrawScaledBitmap( const pcl::DRect& rect, const BitmapObject& bitmap ) = 0;
};

} // namespace corvane_host
