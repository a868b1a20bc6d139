#pragma once

#include "platform/HostApi.h"
#include "platform/Pen.h"

namespace pcl
{

// Composition operators of a graphics context, in the platform's codes.
namespace CompositionOp
{
constexpr int SourceOver = 0;
constexpr int Difference = 22;
} // namespace CompositionOp

// What every drawing context of the host offers: how it composes, smooths,
// outlines and fills. The host lends the context for the duration of a call.
class GraphicsContextBase
{
public:
   explicit GraphicsContextBase( HostGraphics* handle ) : m_handle( handle ) {}

   GraphicsContextBase( const GraphicsContextBase& ) = delete;
   GraphicsContextBase& operator=( const GraphicsContextBase& ) = delete;

   HostGraphics* Handle() const { return m_handle; }

   void SetCompositionOperator( int op );
   void EnableAntialiasing( bool enable = true );
   void SetPen( const Pen& pen );
   void SetBrush( const Brush& brush );

private:
   HostGraphics* m_handle;
};

// A drawing context with real coordinates, over a view's viewport in dynamic
// drawing.
class VectorGraphics : public GraphicsContextBase
{
public:
   using GraphicsContextBase::GraphicsContextBase;

   // The ellipse inscribed in the rectangle from (x0, y0) to (x1, y1).
   void DrawEllipse( double x0, double y0, double x1, double y1 );
};

} // namespace pcl
