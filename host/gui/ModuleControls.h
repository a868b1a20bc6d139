#pragma once

#include "gui/WidgetControl.h"

class QLabel;
class QToolButton;

namespace corvane_host
{

class NumericControlWidget;

// The kinds of controls a module makes, over Qt widgets. Each calls the
// module's handlers back with its own handle as the sender, positions in
// physical pixels.

// A plain control: an area the module paints, and hears mouse presses of.
class PlainControl : public WidgetControl
{
public:
   explicit PlainControl( QWidget* parent );

   GraphicsContext* BeginGraphics() override;
   void OnPaint( ModuleHandler<pcl::ControlPaintCallback> handler ) override;
   void OnMousePress( ModuleHandler<pcl::ControlMousePressCallback> handler ) override;
};

class LabelControl : public WidgetControl
{
public:
   explicit LabelControl( QWidget* parent );

   void SetText( const std::string& text ) override;
   void SetTextAlignment( int alignment ) override;

private:
   QLabel& Label() const;
};

class NumericControlObject : public WidgetControl
{
public:
   explicit NumericControlObject( QWidget* parent );

   void SetLabelText( const std::string& text ) override;
   void SetLabelWidth( int width ) override;
   void SetEditWidth( int width ) override;
   void SetSliderMinWidth( int width ) override;
   void SetSliderRange( int minimum, int maximum ) override;
   void SetValueRange( double minimum, double maximum ) override;
   void SetPrecision( int decimals ) override;
   void SetValue( double value ) override;
   void OnValueUpdated( ModuleHandler<pcl::NumericValueCallback> handler ) override;

private:
   NumericControlWidget& Numeric() const;
};

class ToolButtonControl : public WidgetControl
{
public:
   explicit ToolButtonControl( QWidget* parent );

   void SetIcon( const BitmapObject& icon ) override;
   void OnClick( ModuleHandler<pcl::ButtonClickCallback> handler ) override;

private:
   QToolButton& Button() const;
};

} // namespace corvane_host
