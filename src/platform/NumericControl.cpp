/*
 * NumericControl mirrors its precision, range and value in members and sends each change to the
 * host control. SetValue rounds a value to the current decimals and clamps it to the range before
 * sending it. Value events from the host overwrite the stored value, then reach the one registered
 * handler through DispatchEvent.
 */
#include "platform/NumericControl.h"

#include "platform/HostServices.h"

#include <algorithm>
#include <cmath>

namespace pcl
{

NumericControl::NumericControl( Control& parent ) : Control( ControlKind::NumericControl, parent )
{
   // The constructor pushes the initial precision and range to the host, so the host control
   // starts out matching the members.
   SetPrecision( m_precision );
   SetRange( m_minimum, m_maximum );
}

void NumericControl::SetLabelText( const String& text )
{
   Host().numericControlSetLabelText( CheckedHandle(), text.ToUTF8().CString() );
}

void NumericControl::SetLabelWidth( int width )
{
   Host().numericControlSetLabelWidth( CheckedHandle(), width );
}

void NumericControl::SetEditWidth( int width )
{
   Host().numericControlSetEditWidth( CheckedHandle(), width );
}

void NumericControl::SetSliderMinWidth( int width )
{
   Host().numericControlSetSliderMinWidth( CheckedHandle(), width );
}

void NumericControl::SetSliderRange( int minimum, int maximum )
{
   Host().numericControlSetSliderRange( CheckedHandle(), minimum, maximum );
}

void NumericControl::SetInteger( bool integer )
{
   m_real = !integer;
   Host().numericControlSetPrecision( CheckedHandle(), Decimals() );
}

void NumericControl::SetPrecision( int decimals )
{
   // Precision is held between 0 and 15. For example, 20 becomes 15 and -1 becomes 0.
   m_precision = std::clamp( decimals, 0, 15 );
   Host().numericControlSetPrecision( CheckedHandle(), Decimals() );
}

void NumericControl::SetRange( double minimum, double maximum )
{
   // Reversed bounds are accepted: SetRange(5, 1) stores 1 to 5. The stored value is not clamped
   // again here.
   m_minimum = std::min( minimum, maximum );
   m_maximum = std::max( minimum, maximum );
   Host().numericControlSetValueRange( CheckedHandle(), m_minimum, m_maximum );
}

void NumericControl::SetValue( double value )
{
   const double scale = std::pow( 10.0, Decimals() );
   // With 2 decimals, 0.12345 × 100 = 12.345, which rounds to 12, giving 0.12. That result is then
   // clamped into the range.
   m_value = std::clamp( std::round( value * scale ) / scale, m_minimum, m_maximum );
   Host().numericControlSetValue( CheckedHandle(), m_value );
}

void NumericControl::OnValueUpdated( value_event_handler handler, Control& receiver )
{
   // Only one handler is kept. A later call replaces both the handler and its receiver.
   m_onValueUpdated = { handler, &receiver };
   Host().numericControlOnValueUpdated(
      CheckedHandle(),
      []( void* context, HostControl* senderHandle, double value ) {
         NumericControl& self = *static_cast<NumericControl*>( context );
         // The host's value is stored before the handler runs, without being rounded or clamped.
         self.m_value = value;
         DispatchEvent( [&] {
            NumericControl sender( senderHandle );
            self.m_onValueUpdated( sender, value );
         } );
      },
      this );
}

} // namespace pcl
