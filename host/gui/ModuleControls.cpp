/*
 * Wraps Qt widgets as the controls a module creates: each constructor makes its widget under the
 * given parent and hands it to WidgetControl, and each accessor casts Widget() back to that
 * concrete type, which holds only because the constructor chose it. Setters forward to the widget,
 * turning std::string into QString and module widths through Logical(). Each On... call stores a
 * closure in the widget or its signal, so a later call replaces the earlier handler; the closure
 * runs the module's callback inside CallInterface with Handle() as the sender.
 */
#include "gui/ModuleControls.h"

#include "gui/InputCodes.h"
#include "gui/NumericControlWidget.h"
#include "gui/PainterGraphics.h"
#include "interactive/InterfaceDispatch.h"

#include "platform/Label.h"

#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPixmap>
#include <QToolButton>

#include <functional>

namespace corvane_host
{

namespace
{

// A widget that hands its paint and mouse-press events on.
class PlainWidget : public QWidget
{
public:
   using QWidget::QWidget;

   // Empty until the control sets them; while empty, the event does nothing, so the widget paints
   // nothing of its own and presses go unheard.
   std::function<void( const QRect& )> onPaint;
   std::function<void( const QMouseEvent& )> onMousePress;

protected:
   void paintEvent( QPaintEvent* event ) override
   {
      if ( onPaint )
         onPaint( event->rect() );
   }

   void mousePressEvent( QMouseEvent* event ) override
   {
      if ( onMousePress )
         onMousePress( *event );
   }
};

// Each platform bit present in alignment adds its Qt flag; bits with no entry are dropped, and
// zero gives an empty alignment. For example, Right | VertCenter gives AlignRight | AlignVCenter.
Qt::Alignment QtAlignment( int alignment )
{
   const std::pair<int, Qt::AlignmentFlag> codes[] = {
      { pcl::TextAlign::Left, Qt::AlignLeft },     { pcl::TextAlign::Right, Qt::AlignRight },
      { pcl::TextAlign::HorzCenter, Qt::AlignHCenter }, { pcl::TextAlign::Top, Qt::AlignTop },
      { pcl::TextAlign::Bottom, Qt::AlignBottom }, { pcl::TextAlign::VertCenter, Qt::AlignVCenter },
   };
   Qt::Alignment result;
   for ( const auto& [code, flag] : codes )
      if ( ( alignment & code ) != 0 )
         result |= flag;
   return result;
}

} // namespace

// --- Plain controls -------------------------------------------------------------

PlainControl::PlainControl( QWidget* parent ) : WidgetControl( new PlainWidget( parent ), true )
{
}

GraphicsContext* PlainControl::BeginGraphics()
{
   // The context is newly allocated and must be deleted by whoever receives it; it opens its own
   // QPainter on the widget, which belongs inside the widget's paint event, so it is meant for use
   // from the OnPaint handler.
   return new PainterGraphics( *Widget() );
}

void PlainControl::OnPaint( ModuleHandler<pcl::ControlPaintCallback> handler )
{
   static_cast<PlainWidget*>( Widget() )->onPaint = [this, handler]( const QRect& rect ) {
      CallInterface( [&] {
         // Qt's rect edges are inclusive, so right() + 1 and bottom() + 1 give exclusive edges: a
         // rect 10 pixels wide starting at 0 has right() 9 and is passed as 0 to 10, each edge
         // then put into physical pixels.
         handler.callback( handler.context, Handle(), Physical( rect.left() ), Physical( rect.top() ),
                           Physical( rect.right() + 1 ), Physical( rect.bottom() + 1 ) );
      } );
   };
}

void PlainControl::OnMousePress( ModuleHandler<pcl::ControlMousePressCallback> handler )
{
   static_cast<PlainWidget*>( Widget() )->onMousePress = [this, handler]( const QMouseEvent& event ) {
      CallInterface( [&] {
         // The position becomes physical pixels; button is the one that caused the press, buttons
         // every one held, each translated to the platform's codes.
         handler.callback( handler.context, Handle(), Physical( event.position().x() ), Physical( event.position().y() ),
                           PlatformButton( event.button() ), PlatformButtons( event.buttons() ),
                           PlatformModifiers( event.modifiers() ) );
      } );
   };
}

// --- Labels ---------------------------------------------------------------------

LabelControl::LabelControl( QWidget* parent ) : WidgetControl( new QLabel( parent ), true )
{
}

QLabel& LabelControl::Label() const
{
   return *static_cast<QLabel*>( Widget() );
}

void LabelControl::SetText( const std::string& text )
{
   Label().setText( QString::fromStdString( text ) );
}

void LabelControl::SetTextAlignment( int alignment )
{
   // Alignment codes are platform bits, not Qt flags, so they go through QtAlignment.
   Label().setAlignment( QtAlignment( alignment ) );
}

// --- Numeric controls -----------------------------------------------------------

NumericControlObject::NumericControlObject( QWidget* parent ) : WidgetControl( new NumericControlWidget( parent ), true )
{
}

NumericControlWidget& NumericControlObject::Numeric() const
{
   return *static_cast<NumericControlWidget*>( Widget() );
}

void NumericControlObject::SetLabelText( const std::string& text )
{
   Numeric().SetLabelText( QString::fromStdString( text ) );
}

void NumericControlObject::SetLabelWidth( int width )
{
   // The module's widths are physical pixels, while the widget's are logical; the same conversion
   // applies to the next two setters.
   Numeric().SetLabelWidth( Logical( width ) );
}

void NumericControlObject::SetEditWidth( int width )
{
   Numeric().SetEditWidth( Logical( width ) );
}

void NumericControlObject::SetSliderMinWidth( int width )
{
   Numeric().SetSliderMinWidth( Logical( width ) );
}

void NumericControlObject::SetSliderRange( int minimum, int maximum )
{
   // Slider positions are counts, not pixels, so they pass unconverted.
   Numeric().SetSliderRange( minimum, maximum );
}

void NumericControlObject::SetValueRange( double minimum, double maximum )
{
   Numeric().SetValueRange( minimum, maximum );
}

void NumericControlObject::SetPrecision( int decimals )
{
   // The widget keeps the decimals within 0 to 15.
   Numeric().SetDecimals( decimals );
}

void NumericControlObject::SetValue( double value )
{
   // A value set here is not reported through onValueEdited; only what the person enters is.
   Numeric().SetValue( value );
}

void NumericControlObject::OnValueUpdated( ModuleHandler<pcl::NumericValueCallback> handler )
{
   // Runs only for the person's edits that change the value, from the field or the slider.
   Numeric().onValueEdited = [this, handler]( double value ) {
      CallInterface( [&] { handler.callback( handler.context, Handle(), value ); } );
   };
}

// --- Tool buttons ---------------------------------------------------------------

ToolButtonControl::ToolButtonControl( QWidget* parent ) : WidgetControl( new QToolButton( parent ), true )
{
   // Auto-raise draws the button flat until the pointer is over it.
   Button().setAutoRaise( true );
   // Tab focus only: a click on the button does not take the keyboard focus.
   Button().setFocusPolicy( Qt::TabFocus );
}

QToolButton& ToolButtonControl::Button() const
{
   return *static_cast<QToolButton*>( Widget() );
}

// The icon's pixels are physical: shown at the button's display pixel ratio,
// it takes its logical size.
void ToolButtonControl::SetIcon( const BitmapObject& icon )
{
   // This QImage wraps the bitmap's pixels without copying them, so image.copy() gives the pixmap
   // data of its own that stays valid after the bitmap changes or goes away.
   const QImage image( reinterpret_cast<const uchar*>( icon.Pixels() ), icon.Width(), icon.Height(),
                       QImage::Format_ARGB32 );
   QPixmap pixmap = QPixmap::fromImage( image.copy() );
   pixmap.setDevicePixelRatio( DisplayPixelRatio() );
   Button().setIcon( QIcon( pixmap ) );
   // The icon size is logical: a 32-pixel icon at a display pixel ratio of 2 shows 16 logical
   // pixels wide.
   Button().setIconSize( QSize( Logical( icon.Width() ), Logical( icon.Height() ) ) );
}

void ToolButtonControl::OnClick( ModuleHandler<pcl::ButtonClickCallback> handler )
{
   // Every earlier clicked connection is removed first, so a new handler replaces the old one
   // instead of running beside it.
   QObject::disconnect( &Button(), &QToolButton::clicked, nullptr, nullptr );
   QObject::connect( &Button(), &QToolButton::clicked, [this, handler]( bool checked ) {
      CallInterface( [&] { handler.callback( handler.context, Handle(), checked ); } );
   } );
}

} // namespace corvane_host
