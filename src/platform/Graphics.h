#pragma once

#include "platform/Geometry.h"
#include "platform/VectorGraphics.h"

namespace pcl
{

class Bitmap;
class Control;

// A drawing context on a control, open for the life of this object; only
// inside the control's paint handler. Coordinates are the control's physical
// pixels.
class Graphics : public GraphicsContextBase
{
public:
   explicit Graphics( Control& control );
   ~Graphics();

   // Smooth or nearest-pixel scaling of bitmaps.
   void EnableSmoothInterpolation( bool enable = true );
   void DisableSmoothInterpolation() { EnableSmoothInterpolation( false ); }

   // The whole bitmap scaled into the rectangle.
   void DrawScaledBitmap( const Rect& rect, const Bitmap& bitmap );
};

} // namespace pcl
