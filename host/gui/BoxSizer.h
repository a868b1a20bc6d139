#pragma once

#include "interactive/ControlObject.h"

#include <QBoxLayout>
#include <QPointer>

namespace corvane_host
{

// A sizer of the module: a box layout. Spacing and margin arrive in physical
// pixels and are set in logical ones. The layout is deleted with the sizer
// unless Qt deleted it first (with its widget or its parent layout).
class BoxSizer : public SizerObject
{
public:
   explicit BoxSizer( bool vertical );
   ~BoxSizer() override;

   QBoxLayout* Layout() const { return m_layout; }

   double DisplayPixelRatio() const override;
   void SetSpacing( int spacing ) override;
   void SetMargin( int margin ) override;
   void Add( ControlObject& control, int stretch ) override;
   void Add( SizerObject& sizer, int stretch ) override;
   void AddStretch( int stretch ) override;

private:
   QBoxLayout& Checked() const;
   int Logical( int physical ) const;

   QPointer<QBoxLayout> m_layout;
};

} // namespace corvane_host
