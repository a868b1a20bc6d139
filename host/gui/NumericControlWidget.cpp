#include "gui/NumericControlWidget.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>

#include <cmath>

namespace corvane_host
{

namespace
{
constexpr int partSpacing = 4;
}

NumericControlWidget::NumericControlWidget( QWidget* parent )
   : QWidget( parent ), m_label( new QLabel( this ) ), m_edit( new QDoubleSpinBox( this ) ),
     m_slider( new QSlider( Qt::Horizontal, this ) )
{
   auto* row = new QHBoxLayout( this );
   row->setContentsMargins( 0, 0, 0, 0 );
   row->setSpacing( partSpacing );
   m_label->setAlignment( Qt::AlignRight | Qt::AlignVCenter );
   m_edit->setButtonSymbols( QAbstractSpinBox::NoButtons );
   m_edit->setKeyboardTracking( false );
   m_edit->setCorrectionMode( QAbstractSpinBox::CorrectToNearestValue );
   m_edit->setAlignment( Qt::AlignRight | Qt::AlignVCenter );
   m_slider->setSizePolicy( QSizePolicy::Expanding, QSizePolicy::Fixed );
   row->addWidget( m_label );
   row->addWidget( m_edit );
   row->addWidget( m_slider, 1 );
   connect( m_edit, &QDoubleSpinBox::valueChanged, this, &NumericControlWidget::Typed );
   connect( m_slider, &QSlider::valueChanged, this, &NumericControlWidget::Slid );
}

void NumericControlWidget::SetLabelText( const QString& text )
{
   m_label->setText( text );
}

void NumericControlWidget::SetLabelWidth( int width )
{
   m_label->setFixedWidth( width );
}

void NumericControlWidget::SetEditWidth( int width )
{
   m_edit->setMinimumWidth( width );
}

void NumericControlWidget::SetSliderMinWidth( int width )
{
   m_slider->setMinimumWidth( width );
}

void NumericControlWidget::SetSliderRange( int minimum, int maximum )
{
   const QSignalBlocker quiet( m_slider );
   m_slider->setRange( minimum, maximum );
   ShowOnSlider( m_edit->value() );
}

void NumericControlWidget::SetValueRange( double minimum, double maximum )
{
   const QSignalBlocker quiet( m_edit );
   m_edit->setRange( minimum, maximum );
   ShowOnSlider( m_edit->value() );
}

void NumericControlWidget::SetDecimals( int decimals )
{
   const QSignalBlocker quiet( m_edit );
   m_edit->setDecimals( decimals );
}

void NumericControlWidget::SetValue( double value )
{
   const QSignalBlocker quiet( m_edit );
   m_edit->setValue( value );
   ShowOnSlider( m_edit->value() );
}

double NumericControlWidget::Value() const
{
   return m_edit->value();
}

QString NumericControlWidget::LabelText() const
{
   return m_label->text();
}

// Key presses on the edit field: the text replaces what was selected (all of
// it), character by character, through the field's own validation, and Enter.
void NumericControlWidget::Type( const QString& text )
{
   m_edit->setFocus();
   m_edit->selectAll();
   for ( QChar character : text )
   {
      QKeyEvent key( QEvent::KeyPress, character.toUpper().unicode(), Qt::NoModifier, QString( character ) );
      QApplication::sendEvent( m_edit, &key );
   }
   QKeyEvent enter( QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier );
   QApplication::sendEvent( m_edit, &enter );
   m_edit->clearFocus();  // the person moves on
}

void NumericControlWidget::ShowOnSlider( double value )
{
   const QSignalBlocker quiet( m_slider );
   const double span = m_edit->maximum() - m_edit->minimum();
   const double fraction = span > 0 ? ( value - m_edit->minimum() ) / span : 0;
   m_slider->setValue( m_slider->minimum() + int( std::lround( fraction * ( m_slider->maximum() - m_slider->minimum() ) ) ) );
}

void NumericControlWidget::Typed( double value )
{
   ShowOnSlider( value );
   if ( onValueEdited )
      onValueEdited( value );
}

// A slider position stands for the value at the same fraction of the range,
// rounded to the decimals by the edit field.
void NumericControlWidget::Slid( int position )
{
   const int positions = m_slider->maximum() - m_slider->minimum();
   const double fraction = positions > 0 ? double( position - m_slider->minimum() ) / positions : 0;
   {
      const QSignalBlocker quiet( m_edit );
      m_edit->setValue( m_edit->minimum() + fraction * ( m_edit->maximum() - m_edit->minimum() ) );
   }
   if ( onValueEdited )
      onValueEdited( m_edit->value() );
}

} // namespace corvane_host
