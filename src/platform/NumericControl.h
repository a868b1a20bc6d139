#pragma once

#include "platform/Control.h"

namespace pcl
{

// A number the user edits: a label, an edit field and a slider. Widths are
// physical pixels. The value is an integer or a real with a number of
// decimals, within a range; the slider's positions span its own range, mapped
// linearly onto the value's.
class NumericControl : public Control
{
public:
   explicit NumericControl( Control& parent = Null() );
   // The control of a host handle, not owned (a handler's sender).
   explicit NumericControl( HostControl* handle ) : Control( handle ) {}

   void SetLabelText( const String& text );
   void SetLabelWidth( int width );
   void SetEditWidth( int width );
   void SetSliderMinWidth( int width );
   void SetSliderRange( int minimum, int maximum );

   // Integer values (no decimals) or real ones with the precision's decimals.
   void SetInteger( bool integer = true );
   void SetReal( bool real = true ) { SetInteger( !real ); }
   void SetPrecision( int decimals );
   void SetRange( double minimum, double maximum );

   // Shows the value, rounded to the control's decimals and limited to its
   // range; the value handler is not called (only the user's edits call it).
   void SetValue( double value );
   double Value() const { return m_value; }

   // Called with the value the user entered.
   using value_event_handler = void ( Control::* )( NumericControl& sender, double value );
   void OnValueUpdated( value_event_handler handler, Control& receiver );

private:
   int Decimals() const { return m_real ? m_precision : 0; }

   bool m_real = true;
   int m_precision = 2;
   double m_minimum = 0;
   double m_maximum = 1;
   double m_value = 0;
   EventHandler<value_event_handler> m_onValueUpdated;
};

} // namespace pcl
