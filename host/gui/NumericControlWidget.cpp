/*
 * Shows one number as a label, an edit field and a slider in a row, all drawn from m_value.
 * Program setters clamp and call ShowValue, which rewrites the text and moves the slider with its
 * signals blocked, so setting a value never reports it. A person's input arrives through
 * EditFinished or Slid, becomes a value through Taken, and goes to Edited, which shows it and
 * reports it through onValueEdited when it differs. TypedNumber parses the field's text for
 * EditFinished.
 */
#include "gui/NumericControlWidget.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace corvane_host
{

namespace
{
constexpr int partSpacing = 4;
}

std::optional<double> TypedNumber( const QString& text, const QLocale& locale )
{
   const QString trimmed = text.trimmed();
   const std::string plain = trimmed.toStdString();
   const char* end = plain.data() + plain.size();
   double value = 0;
   // from_chars reads the C form regardless of locale, decimal or scientific; only a parse that
   // takes the whole trimmed text counts.
   const auto [last, error] = std::from_chars( plain.data(), end, value );
   if ( !plain.empty() && last == end )
   {
      if ( error == std::errc::result_out_of_range )
         return QLocale::c().toDouble( trimmed );  // infinity or zero, with its sign
      if ( error == std::errc() )
         return std::isnan( value ) ? std::nullopt : std::optional<double>( value );
   }
   // Otherwise the locale's way of writing numbers is tried: "1,5" stops from_chars at the comma,
   // and a locale with a comma as decimal separator reads it here as 1.5.
   bool ok = false;
   value = locale.toDouble( trimmed, &ok );
   if ( !ok || std::isnan( value ) )
      return std::nullopt;
   return value;
}

NumericControlWidget::NumericControlWidget( QWidget* parent )
   : QWidget( parent ), m_label( new QLabel( this ) ), m_edit( new QLineEdit( this ) ),
     m_slider( new QSlider( Qt::Horizontal, this ) )
{
   auto* row = new QHBoxLayout( this );
   row->setContentsMargins( 0, 0, 0, 0 );
   row->setSpacing( partSpacing );
   m_label->setAlignment( Qt::AlignRight | Qt::AlignVCenter );
   m_edit->setAlignment( Qt::AlignRight | Qt::AlignVCenter );
   m_slider->setSizePolicy( QSizePolicy::Expanding, QSizePolicy::Fixed );
   row->addWidget( m_label );
   row->addWidget( m_edit );
   // Only the slider has a stretch, so it takes the row's spare width while label and field keep
   // their sizes.
   row->addWidget( m_slider, 1 );
   connect( m_edit, &QLineEdit::editingFinished, this, &NumericControlWidget::EditFinished );
   connect( m_slider, &QSlider::valueChanged, this, &NumericControlWidget::Slid );
   // The initial value 0 with 2 decimals shows as "0.00".
   ShowValue();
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
   // A new range can move the slider; blocked, that move does not reach Slid and is not taken for
   // the person's.
   const QSignalBlocker quiet( m_slider );
   m_slider->setRange( minimum, maximum );
   ShowOnSlider();
}

void NumericControlWidget::SetValueRange( double minimum, double maximum )
{
   // Reversed bounds are swapped, since std::clamp requires the lower bound not to exceed the
   // upper.
   m_minimum = std::min( minimum, maximum );
   m_maximum = std::max( minimum, maximum );
   m_value = std::clamp( m_value, m_minimum, m_maximum );
   ShowValue();
}

void NumericControlWidget::SetDecimals( int decimals )
{
   m_decimals = std::clamp( decimals, 0, 15 );
   ShowValue();
}

void NumericControlWidget::SetValue( double value )
{
   // Not rounded through Taken, so the value kept may have more decimals than the field shows.
   m_value = std::clamp( value, m_minimum, m_maximum );
   ShowValue();
}

QString NumericControlWidget::LabelText() const
{
   return m_label->text();
}

QString NumericControlWidget::EditText() const
{
   return m_edit->text();
}

// The text arrives whole, as a paste or an input method's commit does: one
// event replaces what was selected (all of it), however long the text. A
// key press per character would have the field work on its whole text at
// each one. Then Enter.
void NumericControlWidget::Type( const QString& text )
{
   m_edit->setFocus();
   m_edit->selectAll();
   QInputMethodEvent commit;
   commit.setCommitString( text );
   QApplication::sendEvent( m_edit, &commit );
   QKeyEvent enter( QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier );
   // The Return key makes the field emit editingFinished, so EditFinished runs before this
   // returns.
   QApplication::sendEvent( m_edit, &enter );
   m_edit->clearFocus();  // the person moves on
}

int NumericControlWidget::TextLimit() const
{
   return m_edit->maxLength();
}

double NumericControlWidget::Taken( double typed ) const
{
   const double scale = std::pow( 10.0, m_decimals );
   const double limited = std::clamp( typed, m_minimum, m_maximum );
   // Clamped both before and after rounding, because rounding can carry a value past a bound: with
   // range 0 to 0.125 and 2 decimals, 0.125 rounds to 0.13 and the second clamp brings it back to
   // 0.125.
   const double taken = std::clamp( std::round( limited * scale ) / scale, m_minimum, m_maximum );
   // The comparison is true for a negative zero too, so both zeros come out positive.
   return taken == 0 ? 0.0 : taken;
}

// Rounded to the decimals; a zero shows without sign.
void NumericControlWidget::ShowValue()
{
   const double shown = m_value == 0 ? 0.0 : m_value;
   m_edit->setText( QLocale::c().toString( shown, 'f', m_decimals ) );
   ShowOnSlider();
}

void NumericControlWidget::ShowOnSlider()
{
   const QSignalBlocker quiet( m_slider );
   const double span = m_maximum - m_minimum;
   // A range with no width puts the slider at its minimum. For example, range 0 to 10, value 2.5
   // and slider 0 to 100 give position 25.
   const double fraction = span > 0 ? ( std::clamp( m_value, m_minimum, m_maximum ) - m_minimum ) / span : 0;
   m_slider->setValue( m_slider->minimum() + int( std::lround( fraction * ( m_slider->maximum() - m_slider->minimum() ) ) ) );
}

// Enter, or the field left with its text changed.
void NumericControlWidget::EditFinished()
{
   // setText clears the modified flag, so leaving the field untouched since the value was last
   // shown does nothing.
   if ( !m_edit->isModified() )
      return;
   const std::optional<double> typed = TypedNumber( m_edit->text(), locale() );
   // Text that is no number puts the current value's text back.
   if ( !typed )
      return ShowValue();
   Edited( Taken( *typed ) );
}

// A slider position stands for the value at the same fraction of the range.
void NumericControlWidget::Slid( int position )
{
   const int positions = m_slider->maximum() - m_slider->minimum();
   // For example, slider 0 to 100 at 30 with range -1 to 1 gives -1 + 0.3 × 2 = -0.4, which Taken
   // then rounds.
   const double fraction = positions > 0 ? double( position - m_slider->minimum() ) / positions : 0;
   Edited( Taken( m_minimum + fraction * ( m_maximum - m_minimum ) ) );
}

// A value the person entered: shown, and reported when it is another one.
void NumericControlWidget::Edited( double value )
{
   // The sign test counts a change from a negative zero the program set to the positive zero the
   // person enters, which == alone would miss.
   const bool changed = value != m_value || std::signbit( value ) != std::signbit( m_value );
   m_value = value;
   ShowValue();
   if ( changed && onValueEdited )
      onValueEdited( value );
}

} // namespace corvane_host
