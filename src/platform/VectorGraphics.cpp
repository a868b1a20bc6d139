/*
 * Each call forwards its arguments, with the context's handle, to the host and keeps no state on
 * this side.
 */
#include "platform/VectorGraphics.h"

#include "platform/HostServices.h"

namespace pcl
{

void GraphicsContextBase::SetCompositionOperator( int op )
{
   Host().graphicsSetCompositionOperator( m_handle, op );
}

void GraphicsContextBase::EnableAntialiasing( bool enable )
{
   Host().graphicsEnableAntialiasing( m_handle, enable );
}

void GraphicsContextBase::SetPen( const Pen& pen )
{
   Host().graphicsSetPen( m_handle, pen.color, pen.width, pen.style, pen.cap, pen.join );
}

void GraphicsContextBase::SetBrush( const Brush& brush )
{
   Host().graphicsSetBrush( m_handle, brush.color, brush.style );
}

void VectorGraphics::DrawEllipse( double x0, double y0, double x1, double y1 )
{
   // The derived class reaches the handle through Handle(), as m_handle is private to the base.
   Host().graphicsDrawEllipse( Handle(), x0, y0, x1, y1 );
}

} // namespace pcl
