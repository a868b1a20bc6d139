#pragma once

#include "interactive/GraphicsContext.h"

class QPainter;

namespace corvane_host
{

// The drawing context over the viewport of an image window: a painter. The
// platform's codes of composition operators, pen styles, caps and joins and
// brush styles are translated to Qt's.
class PainterGraphics : public GraphicsContext
{
public:
   explicit PainterGraphics( QPainter& painter ) : m_painter( painter ) {}

   void SetCompositionOperator( int op ) override;
   void EnableAntialiasing( bool enable ) override;
   void SetPen( uint32_t color, float width, int style, int cap, int join ) override;
   void SetBrush( uint32_t color, int style ) override;
   void DrawEllipse( double x0, double y0, double x1, double y1 ) override;

private:
   QPainter& m_painter;
};

} // namespace corvane_host
