#pragma once

#include "interactive/GraphicsContext.h"

#include <QPainter>

#include <memory>

class QWidget;

namespace corvane_host
{

// A drawing context on a painter: over the viewport of an image window, or
// on a control in the control's physical pixels. The platform's codes of
// composition operators, pen styles, caps and joins and brush styles are
// translated to Qt's.
class PainterGraphics : public GraphicsContext
{
public:
   explicit PainterGraphics( QPainter& painter ) : m_painter( painter ) {}
   // A painter of its own on the widget, during its paint event, scaled from
   // physical to the widget's logical pixels.
   explicit PainterGraphics( QWidget& widget );

   void SetCompositionOperator( int op ) override;
   void EnableAntialiasing( bool enable ) override;
   void SetPen( uint32_t color, float width, int style, int cap, int join ) override;
   void SetBrush( uint32_t color, int style ) override;
   void DrawEllipse( double x0, double y0, double x1, double y1 ) override;
   void EnableSmoothInterpolation( bool enable ) override;
   void DrawScaledBitmap( const pcl::DRect& rect, const BitmapObject& bitmap ) override;

private:
   std::unique_ptr<QPainter> m_ownPainter;
   QPainter& m_painter;
};

} // namespace corvane_host
