#pragma once

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QSlider;

namespace corvane_host
{

// One number a person edits: a label, an edit field and a slider, in a row.
// The field takes any text; on Enter or when the person leaves it, a number
// typed is held within the range and rounded to the decimals (never to a
// negative zero) and the field shows the value taken, while text that is no
// number puts the previous value back. The slider's positions map linearly
// onto the range. What the person enters is reported through onValueEdited
// when it changes the value; a value set by the program is not. Widths are
// logical pixels.
class NumericControlWidget : public QWidget
{
public:
   explicit NumericControlWidget( QWidget* parent = nullptr );

   void SetLabelText( const QString& text );
   void SetLabelWidth( int width );
   void SetEditWidth( int width );
   void SetSliderMinWidth( int width );
   void SetSliderRange( int minimum, int maximum );
   void SetValueRange( double minimum, double maximum );
   void SetDecimals( int decimals );
   // Holds the value the program gives, within the range (a negative zero
   // stays one), and shows it.
   void SetValue( double value );

   double Value() const { return m_value; }
   QString LabelText() const;
   // What the edit field shows.
   QString EditText() const;

   // Puts the text into the edit field in one piece, as a person's paste
   // does, presses Enter, then leaves the field. The field keeps no more
   // than TextLimit() characters (UTF-16 units) of it.
   void Type( const QString& text );
   int TextLimit() const;

   std::function<void( double )> onValueEdited;

private:
   // The value a number typed stands for: within the range, rounded to the
   // decimals, a zero without sign.
   double Taken( double typed ) const;
   void ShowValue();
   void ShowOnSlider();
   void EditFinished();
   void Slid( int position );
   void Edited( double value );

   QLabel* m_label;
   QLineEdit* m_edit;
   QSlider* m_slider;
   double m_minimum = 0;
   double m_maximum = 1;
   int m_decimals = 2;
   double m_value = 0;
};

// A number as a person types it: decimal or scientific notation, or a number
// written the way the locale writes them; one too large or too small for a
// double counts as an infinity or a zero of its sign. Empty for any other
// text, "nan" included.
std::optional<double> TypedNumber( const QString& text, const QLocale& locale );

} // namespace corvane_host
