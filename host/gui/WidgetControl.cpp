/*
 * Wraps a widget for the module: every call goes through Checked, which throws once the widget is
 * gone, because the QPointer turns null when Qt deletes it. Sizes cross between the module's
 * physical pixels and the widget's logical ones by the widget's device pixel ratio, rounded to the
 * nearest integer.
 */
#include "gui/WidgetControl.h"

#include "gui/BoxSizer.h"

#include "platform/Error.h"

#include <QFontMetrics>
#include <QLayout>

#include <cmath>

namespace corvane_host
{

WidgetControl::WidgetControl( QWidget* widget, bool owned ) : m_widget( widget ), m_owned( owned )
{
}

WidgetControl::~WidgetControl()
{
   // Once Qt has deleted the widget, the QPointer is null and this deletes nothing.
   if ( m_owned )
      delete m_widget.data();
}

QWidget& WidgetControl::Checked() const
{
   if ( m_widget == nullptr )
      throw pcl::Error( "The control's window has been closed." );
   return *m_widget;
}

int WidgetControl::Logical( int physical ) const
{
   // At a ratio of 1.5, 300 physical pixels become lround(200.0) = 200 logical, and 301 become
   // 200.67, rounded to 201.
   return int( std::lround( physical / DisplayPixelRatio() ) );
}

int WidgetControl::Physical( double logical ) const
{
   return int( std::lround( logical * DisplayPixelRatio() ) );
}

void WidgetControl::SetObjectId( const std::string& id )
{
   Checked().setObjectName( QString::fromStdString( id ) );
}

void WidgetControl::SetToolTip( const std::string& text )
{
   Checked().setToolTip( QString::fromStdString( text ) );
}

// The sizer takes over the widget's area: whatever least size the widget had
// for being empty gives way to what the sizer needs.
void WidgetControl::SetSizer( SizerObject& sizer )
{
   QWidget& widget = Checked();
   widget.setMinimumSize( 0, 0 );
   // The cast is unchecked, so every sizer given here must be a BoxSizer.
   widget.setLayout( static_cast<BoxSizer&>( sizer ).Layout() );
}

void WidgetControl::EnsureLayoutUpdated()
{
   if ( QLayout* layout = Checked().layout() )
      layout->activate();
}

void WidgetControl::AdjustToContents()
{
   Checked().adjustSize();
}

void WidgetControl::SetFixedSize( int width, int height )
{
   Checked().setFixedSize( Logical( width ), Logical( height ) );
}

void WidgetControl::Size( int& width, int& height ) const
{
   const QSize size = Checked().size();
   width = Physical( size.width() );
   height = Physical( size.height() );
}

void WidgetControl::Enable( bool enable )
{
   Checked().setEnabled( enable );
}

void WidgetControl::Update()
{
   Checked().update();
}

double WidgetControl::DisplayPixelRatio() const
{
   return Checked().devicePixelRatioF();
}

int WidgetControl::TextWidth( const std::string& text ) const
{
   // The width is measured in fractional logical pixels and rounded only once, in the conversion.
   return Physical( QFontMetricsF( Checked().font() ).horizontalAdvance( QString::fromStdString( text ) ) );
}

} // namespace corvane_host
