#pragma once

#include "core/HostHandles.h"

#include <cstdint>
#include <string>
#include <vector>

namespace corvane_host
{

class ControlObject;
class GraphicsContext;
class SizerObject;

// A handler the module registered: the function the host calls back and the
// module's context for it.
template <typename Callback>
struct ModuleHandler
{
   Callback callback = nullptr;
   void* context = nullptr;
};

// What a control handle the module holds points to: one of the host's
// controls, or the host window of an interface, whose control is the
// interface's own area of the window.
class ControlHandle : public pcl::HostControl
{
public:
   virtual ~ControlHandle() = default;

   // The control the module's requests act on; pcl::Error when there is none.
   virtual ControlObject& Control() = 0;
};

// A picture of 0xAARRGGBB pixels, row after row, which the module reads and
// writes in place.
class BitmapObject : public pcl::HostBitmap
{
public:
   BitmapObject( int width, int height );

   int Width() const { return m_width; }
   int Height() const { return m_height; }
   uint32_t* Pixels() { return m_pixels.data(); }
   const uint32_t* Pixels() const { return m_pixels.data(); }

private:
   int m_width;
   int m_height;
   std::vector<uint32_t> m_pixels;
};

// A control the host made for the module, shown by the GUI. Sizes, widths and
// positions are physical pixels (logical pixels times DisplayPixelRatio()).
// The operations of one kind of control fail with pcl::Error on the others.
class ControlObject : public ControlHandle
{
public:
   ControlObject& Control() override { return *this; }

   virtual void SetObjectId( const std::string& id ) = 0;
   virtual void SetToolTip( const std::string& text ) = 0;
   virtual void SetSizer( SizerObject& sizer ) = 0;
   virtual void EnsureLayoutUpdated() = 0;
   virtual void AdjustToContents() = 0;
   virtual void SetFixedSize( int width, int height ) = 0;
   virtual void Size( int& width, int& height ) const = 0;
   virtual void Enable( bool enable ) = 0;
   virtual void Update() = 0;
   virtual double DisplayPixelRatio() const = 0;
   virtual int TextWidth( const std::string& text ) const = 0;

   // Plain controls: drawing during the paint handler (the caller owns the
   // context), the paint and mouse-press handlers.
   virtual GraphicsContext* BeginGraphics();
   virtual void OnPaint( ModuleHandler<pcl::ControlPaintCallback> handler );
   virtual void OnMousePress( ModuleHandler<pcl::ControlMousePressCallback> handler );

   // Labels
   virtual void SetText( const std::string& text );
   virtual void SetTextAlignment( int alignment );

   // Numeric controls
   virtual void SetLabelText( const std::string& text );
   virtual void SetLabelWidth( int width );
   virtual void SetEditWidth( int width );
   virtual void SetSliderMinWidth( int width );
   virtual void SetSliderRange( int minimum, int maximum );
   virtual void SetValueRange( double minimum, double maximum );
   virtual void SetPrecision( int decimals );
   virtual void SetValue( double value );
   virtual void OnValueUpdated( ModuleHandler<pcl::NumericValueCallback> handler );

   // Tool buttons
   virtual void SetIcon( const BitmapObject& icon );
   virtual void OnClick( ModuleHandler<pcl::ButtonClickCallback> handler );
};

// A row or column of controls and sizers, made by the host for the module.
// Spacing and margin are physical pixels.
class SizerObject : public pcl::HostSizer
{
public:
   virtual ~SizerObject() = default;

   virtual double DisplayPixelRatio() const = 0;
   virtual void SetSpacing( int spacing ) = 0;
   virtual void SetMargin( int margin ) = 0;
   virtual void Add( ControlObject& control, int stretch ) = 0;
   virtual void Add( SizerObject& sizer, int stretch ) = 0;
   virtual void AddStretch( int stretch ) = 0;
};

} // namespace corvane_host
