/*
 * Carries out a module's drawing calls on a QPainter, either one borrowed from the caller or one
 * opened on a widget and owned. Each call turns platform codes into Qt settings and applies them
 * to the painter at once, so pen, brush, composition and hints stay in force for the draws that
 * follow. Pen codes with no Qt match fall back to solid lines, square caps and miter joins, while
 * an unknown composition operator throws.
 */
#include "gui/PainterGraphics.h"

#include "interactive/ControlObject.h"

#include "platform/Error.h"
#include "platform/Pen.h"
#include "platform/VectorGraphics.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

namespace corvane_host
{

namespace
{

QColor Colour( uint32_t argb )
{
   return QColor::fromRgba( QRgb( argb ) );
}

Qt::PenStyle QtPenStyle( int style )
{
   switch ( style )
   {
   case pcl::PenStyle::Empty:
      return Qt::NoPen;
   case pcl::PenStyle::Dash:
      return Qt::DashLine;
   case pcl::PenStyle::Dot:
      return Qt::DotLine;
   default:
      return Qt::SolidLine;
   }
}

Qt::PenCapStyle QtCap( int cap )
{
   switch ( cap )
   {
   case pcl::PenCap::Flat:
      return Qt::FlatCap;
   case pcl::PenCap::Round:
      return Qt::RoundCap;
   default:
      return Qt::SquareCap;
   }
}

Qt::PenJoinStyle QtJoin( int join )
{
   switch ( join )
   {
   case pcl::PenJoin::Bevel:
      return Qt::BevelJoin;
   case pcl::PenJoin::Round:
      return Qt::RoundJoin;
   default:
      return Qt::MiterJoin;
   }
}

} // namespace

// m_ownPainter is declared before m_painter, so it exists when the reference is bound to it.
PainterGraphics::PainterGraphics( QWidget& widget )
   : m_ownPainter( std::make_unique<QPainter>( &widget ) ), m_painter( *m_ownPainter )
{
   // Scaling by the inverse ratio lets the module draw in physical pixels: at a ratio of 2,
   // physical x 200 lands at logical x 100.
   const double logicalPerPhysical = 1 / widget.devicePixelRatioF();
   m_painter.scale( logicalPerPhysical, logicalPerPhysical );
}

void PainterGraphics::SetCompositionOperator( int op )
{
   switch ( op )
   {
   case pcl::CompositionOp::SourceOver:
      m_painter.setCompositionMode( QPainter::CompositionMode_SourceOver );
      break;
   case pcl::CompositionOp::Difference:
      m_painter.setCompositionMode( QPainter::CompositionMode_Difference );
      break;
   default:
      throw pcl::Error( "Unsupported composition operator " + std::to_string( op ) + "." );
   }
}

void PainterGraphics::EnableAntialiasing( bool enable )
{
   m_painter.setRenderHint( QPainter::Antialiasing, enable );
}

void PainterGraphics::SetPen( uint32_t color, float width, int style, int cap, int join )
{
   m_painter.setPen( QPen( QBrush( Colour( color ) ), width, QtPenStyle( style ), QtCap( cap ), QtJoin( join ) ) );
}

void PainterGraphics::SetBrush( uint32_t color, int style )
{
   // Style 0 means no fill; any other style fills solid in the colour.
   m_painter.setBrush( style == 0 ? QBrush( Qt::NoBrush ) : QBrush( Colour( color ) ) );
}

void PainterGraphics::DrawEllipse( double x0, double y0, double x1, double y1 )
{
   // Normalising lets the two corners come in either order.
   m_painter.drawEllipse( QRectF( QPointF( x0, y0 ), QPointF( x1, y1 ) ).normalized() );
}

void PainterGraphics::EnableSmoothInterpolation( bool enable )
{
   m_painter.setRenderHint( QPainter::SmoothPixmapTransform, enable );
}

void PainterGraphics::DrawScaledBitmap( const pcl::DRect& rect, const BitmapObject& bitmap )
{
   // The QImage wraps the bitmap's pixels without copying them; drawImage uses them within this
   // call only.
   const QImage image( reinterpret_cast<const uchar*>( bitmap.Pixels() ), bitmap.Width(), bitmap.Height(),
                       QImage::Format_ARGB32 );
   // The bitmap is stretched to fill the rectangle, filtered smoothly or not as
   // EnableSmoothInterpolation last set.
   m_painter.drawImage( QRectF( QPointF( rect.x0, rect.y0 ), QPointF( rect.x1, rect.y1 ) ), image );
}

} // namespace corvane_host
