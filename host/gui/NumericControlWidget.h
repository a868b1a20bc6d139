#pragma once

#include <QWidget>

#include <functional>

class QDoubleSpinBox;
class QLabel;
class QSlider;

namespace corvane_host
{

// One number a person edits: a label, an edit field and a slider, in a row.
// Values typed (confirmed with Enter or by leaving the field) are limited to
// the range and rounded to the decimals; the slider's positions map linearly
// onto the range. What the person enters is reported through onValueEdited;
// a value set by the program is not. Widths are logical pixels.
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
   void SetValue( double value );

   double Value() const;
   QString LabelText() const;

   // Types the text into the edit field and presses Enter, as a person does,
   // then leaves the field.
   void Type( const QString& text );

   std::function<void( double )> onValueEdited;

private:
   void ShowOnSlider( double value );
   void Typed( double value );
   void Slid( int position );

   QLabel* m_label;
   QDoubleSpinBox* m_edit;
   QSlider* m_slider;
};

} // namespace corvane_host
