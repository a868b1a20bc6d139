// The brush cursor, a circle of the brush's radius drawn over the session view
// with the difference operator, and the keyboard shortcuts of the history.

#include "interface/CorvaneInterface.h"

#include "platform/ImageWindow.h"
#include "platform/VectorGraphics.h"

#include <cmath>

namespace
{

constexpr int keyZ = 0x5A;
constexpr int keyY = 0x59;
constexpr int keyDelete = 0x10000020;

} // namespace

bool CorvaneInterface::IsSessionView( const pcl::View& view ) const
{
   return sessionView != nullptr && view == *sessionView;
}

pcl::DPoint CorvaneInterface::CursorCentre() const
{
   // While an offset is pending, the cursor sits shifted by it; drawing, update rectangles and
   // overlap tests all use this same centre.
   if ( offsetPending )
      return { cursorX + offsetX, cursorY + offsetY };
   return { cursorX, cursorY };
}

void CorvaneInterface::DynamicPaint( const pcl::View& view, pcl::VectorGraphics& graphics, const pcl::DRect& ) const
{
   if ( !IsSessionView( view ) )
      return;
   const pcl::ImageWindow window = view.Window();
   // Difference composition keeps the circle visible over both light and dark pixels.
   graphics.SetCompositionOperator( pcl::CompositionOp::Difference );
   graphics.EnableAntialiasing();
   graphics.SetBrush( pcl::Brush::Null() );
   if ( !mouseInside )
      return;
   graphics.SetPen( pcl::Pen( cursorColor, float( window.DisplayPixelRatio() ), pcl::PenStyle::Solid,
                              pcl::PenCap::Square, pcl::PenJoin::Miter ) );
   pcl::DPoint centre = CursorCentre();
   const double r = window.ImageScalarToViewport( double( brush.size ) );
   // The negated comparison also returns on NaN; a radius under one viewport pixel draws nothing.
   if ( !( r >= 1.0 ) )
      return;
   window.ImageToViewport( centre.x, centre.y );
   graphics.DrawEllipse( centre.x - r, centre.y - r, centre.x + r, centre.y + r );
}

bool CorvaneInterface::RequiresDynamicUpdate( const pcl::View& view, const pcl::DRect& rect ) const
{
   if ( !IsSessionView( view ) || !mouseInside )
      return false;
   const pcl::DPoint c = CursorCentre();
   const double s = brush.size;
   const pcl::DRect r = rect.Ordered();
   // Overlap test between the cursor's bounding square, half-side brush.size, and the ordered
   // rectangle, all in image coordinates.
   return c.x - s <= r.x1 && c.x + s >= r.x0 && c.y - s <= r.y1 && c.y + s >= r.y0;
}

void CorvaneInterface::UpdateCursorRect()
{
   if ( sessionView == nullptr )
      return;
   const pcl::ImageWindow window = sessionView->Window();
   // Half the pen's width, which is DisplayPixelRatio viewport pixels, in image units, added so
   // the circle's stroke is repainted too.
   const double m = window.ViewportScalarToImage( window.DisplayPixelRatio() * 0.5 );
   if ( !mouseInside )
      return;
   const pcl::DPoint c = CursorCentre();
   const double s = brush.size;
   window.UpdateImageRect( c.x - s - m, c.y - s - m, c.x + s + m, c.y + s + m );
}

void CorvaneInterface::DynamicMouseEnter( pcl::View& view )
{
   if ( busy || !IsSessionView( view ) )
      return;
   mouseInside = true;
   // Set before the update, because UpdateCursorRect does nothing while the mouse is outside.
   UpdateCursorRect();
}

void CorvaneInterface::DynamicMouseLeave( pcl::View& view )
{
   if ( busy || !IsSessionView( view ) )
      return;
   // Repaints before clearing mouseInside, for the same reason, so the old circle is erased.
   UpdateCursorRect();
   mouseInside = false;
}

bool CorvaneInterface::DynamicKeyPress( pcl::View&, int key, unsigned modifiers )
{
   if ( sessionView == nullptr )
      return false;
   const bool control = ( modifiers & pcl::KeyModifier::Control ) != 0;
   const bool shift = ( modifiers & pcl::KeyModifier::Shift ) != 0;
   switch ( key )
   {
   case keyZ:
      if ( !control )
         return false;
      // Ctrl+Z undoes one step and Ctrl+Shift+Z undoes all; Ctrl+Y and Ctrl+Shift+Y redo in the
      // same way.
      shift ? UndoAll() : Undo();
      return true;
   case keyY:
      if ( !control )
         return false;
      shift ? RedoAll() : Redo();
      return true;
   case keyDelete:
      // Delete with any modifier is still consumed, but does nothing.
      if ( modifiers == 0 )
         DeleteLastStroke();
      return true;
   default:
      return false;
   }
}
