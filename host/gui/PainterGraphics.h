#pragma once

#include "HostHandles.h"

class QPainter;

namespace corvane_host
{

// The drawing context lent to an interface's DynamicPaint: a painter over
// the viewport of an image window, in viewport coordinates. Its handle is
// what the interface's VectorGraphics holds.
class PainterGraphics : public pcl::HostGraphics
{
public:
   explicit PainterGraphics( QPainter& painter ) : m_painter( painter ) {}

   QPainter& Painter() const { return m_painter; }

private:
   QPainter& m_painter;
};

} // namespace corvane_host
