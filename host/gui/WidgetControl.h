#pragma once

#include "interactive/ControlObject.h"

#include <QPointer>
#include <QWidget>

namespace corvane_host
{

// A control of the module over a widget: what every kind of control does.
// The module's sizes are physical pixels; the widget's are logical, so each
// size is divided by the widget's display pixel ratio here, once. An owned
// widget is deleted with the control, unless Qt deleted it first (with its
// window).
class WidgetControl : public ControlObject
{
public:
   WidgetControl( QWidget* widget, bool owned );
   ~WidgetControl() override;

   WidgetControl( const WidgetControl& ) = delete;
   WidgetControl& operator=( const WidgetControl& ) = delete;

   QWidget* Widget() const { return m_widget; }

   void SetObjectId( const std::string& id ) override;
   void SetToolTip( const std::string& text ) override;
   void SetSizer( SizerObject& sizer ) override;
   void EnsureLayoutUpdated() override;
   void AdjustToContents() override;
   void SetFixedSize( int width, int height ) override;
   void Size( int& width, int& height ) const override;
   void Enable( bool enable ) override;
   void Update() override;
   double DisplayPixelRatio() const override;
   int TextWidth( const std::string& text ) const override;

protected:
   // Physical pixels in the widget's logical ones, and back.
   int Logical( int physical ) const;
   int Physical( double logical ) const;

   // The module's handle of this control, as handlers receive it.
   pcl::HostControl* Handle() { return this; }

private:
   QWidget& Checked() const;

   QPointer<QWidget> m_widget;
   bool m_owned;
};

} // namespace corvane_host
