/*
 * Lays out controls and nested sizers in a Qt box layout, turning spacing and margins given in
 * physical pixels into logical ones by dividing by the display's pixel ratio. Every operation goes
 * through Checked, which throws once Qt has deleted the layout.
 */
#include "gui/BoxSizer.h"

#include "gui/WidgetControl.h"

#include "platform/Error.h"

#include <QGuiApplication>
#include <QWidget>

#include <cmath>

namespace corvane_host
{

BoxSizer::BoxSizer( bool vertical )
   : m_layout( new QBoxLayout( vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight ) )
{
}

BoxSizer::~BoxSizer()
{
   // The QPointer reads null once Qt has deleted the layout, so this deletes nothing then.
   delete m_layout.data();
}

QBoxLayout& BoxSizer::Checked() const
{
   if ( m_layout == nullptr )
      throw pcl::Error( "The sizer's window has been closed." );
   return *m_layout;
}

// The ratio of the widget the sizer lays out, or of the screens before it has
// one.
double BoxSizer::DisplayPixelRatio() const
{
   if ( const QWidget* widget = Checked().parentWidget() )
      return widget->devicePixelRatioF();
   return qGuiApp->devicePixelRatio();
}

int BoxSizer::Logical( int physical ) const
{
   // At a ratio of 1.5, 10 physical pixels give 6.67, rounded to 7.
   return int( std::lround( physical / DisplayPixelRatio() ) );
}

void BoxSizer::SetSpacing( int spacing )
{
   Checked().setSpacing( Logical( spacing ) );
}

void BoxSizer::SetMargin( int margin )
{
   const int m = Logical( margin );
   Checked().setContentsMargins( m, m, m, m );
}

void BoxSizer::Add( ControlObject& control, int stretch )
{
   // The control must be a WidgetControl and the sizer a BoxSizer; the casts are unchecked.
   Checked().addWidget( static_cast<WidgetControl&>( control ).Widget(), stretch );
}

void BoxSizer::Add( SizerObject& sizer, int stretch )
{
   Checked().addLayout( static_cast<BoxSizer&>( sizer ).Layout(), stretch );
}

void BoxSizer::AddStretch( int stretch )
{
   Checked().addStretch( stretch );
}

} // namespace corvane_host
