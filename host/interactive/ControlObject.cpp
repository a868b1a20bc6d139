/*
 * Gives ControlObject's kind-specific operations a default that throws pcl::Error, naming the
 * operation and the kind of control it needs. Each concrete control then overrides only the
 * operations of its own kind. Also builds the zeroed pixel buffer of BitmapObject.
 */
#include "interactive/ControlObject.h"

#include "platform/Error.h"

namespace corvane_host
{

namespace
{

// For example, NotOffered("Label/SetText", label) throws "Label/SetText: the control is not a
// label.".
[[noreturn]] void NotOffered( const char* operation, const char* kind )
{
   throw pcl::Error( std::string( operation ) + ": the control is not " + kind + "." );
}

constexpr const char* plain = "a plain control";
constexpr const char* label = "a label";
constexpr const char* numeric = "a numeric control";
constexpr const char* toolButton = "a tool button";

} // namespace

BitmapObject::BitmapObject( int width, int height ) : m_width( width ), m_height( height )
{
   // Negative sizes are rejected before allocating; zero in either dimension gives an empty
   // buffer.
   if ( width < 0 || height < 0 )
      throw pcl::Error( "Bitmap/Create: invalid bitmap dimensions." );
   // Both sizes are widened to size_t before multiplying, so large sizes do not overflow int. For
   // example, 3×2 gives 6 pixels, each 0.
   m_pixels.assign( std::size_t( width ) * std::size_t( height ), 0 );
}

// NotOffered is [[noreturn]], so this non-void function needs no return statement.
GraphicsContext* ControlObject::BeginGraphics()
{
   NotOffered( "Graphics/Begin", plain );
}

void ControlObject::OnPaint( ModuleHandler<pcl::ControlPaintCallback> )
{
   NotOffered( "Control/OnPaint", plain );
}

void ControlObject::OnMousePress( ModuleHandler<pcl::ControlMousePressCallback> )
{
   NotOffered( "Control/OnMousePress", plain );
}

void ControlObject::SetText( const std::string& )
{
   NotOffered( "Label/SetText", label );
}

void ControlObject::SetTextAlignment( int )
{
   NotOffered( "Label/SetTextAlignment", label );
}

void ControlObject::SetLabelText( const std::string& )
{
   NotOffered( "NumericControl/SetLabelText", numeric );
}

void ControlObject::SetLabelWidth( int )
{
   NotOffered( "NumericControl/SetLabelWidth", numeric );
}

void ControlObject::SetEditWidth( int )
{
   NotOffered( "NumericControl/SetEditWidth", numeric );
}

void ControlObject::SetSliderMinWidth( int )
{
   NotOffered( "NumericControl/SetSliderMinWidth", numeric );
}

void ControlObject::SetSliderRange( int, int )
{
   NotOffered( "NumericControl/SetSliderRange", numeric );
}

void ControlObject::SetValueRange( double, double )
{
   NotOffered( "NumericControl/SetValueRange", numeric );
}

void ControlObject::SetPrecision( int )
{
   NotOffered( "NumericControl/SetPrecision", numeric );
}

void ControlObject::SetValue( double )
{
   NotOffered( "NumericControl/SetValue", numeric );
}

void ControlObject::OnValueUpdated( ModuleHandler<pcl::NumericValueCallback> )
{
   NotOffered( "NumericControl/OnValueUpdated", numeric );
}

void ControlObject::SetIcon( const BitmapObject& )
{
   NotOffered( "ToolButton/SetIcon", toolButton );
}

void ControlObject::OnClick( ModuleHandler<pcl::ButtonClickCallback> )
{
   NotOffered( "ToolButton/OnClick", toolButton );
}

} // namespace corvane_host
