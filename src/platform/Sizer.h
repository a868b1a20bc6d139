#pragma once

#include "platform/HostApi.h"

namespace pcl
{

class Control;

// A layout of controls and further sizers in a row or a column, made by the
// host and released with this object. Spacing and margin are physical pixels
// (logical pixels times DisplayPixelRatio()) and the host's own until set.
class Sizer
{
public:
   virtual ~Sizer();

   Sizer( const Sizer& ) = delete;
   Sizer& operator=( const Sizer& ) = delete;

   HostSizer* Handle() const { return m_handle; }

   // Items in order, each with a stretch factor: 0 keeps the item's own
   // size; the room left is shared among the others by their factors.
   void Add( Control& control, int stretchFactor = 0 );
   void Add( Sizer& sizer, int stretchFactor = 0 );
   void AddStretch( int stretchFactor = 100 );

   void SetSpacing( int spacing );
   void SetMargin( int margin );
   double DisplayPixelRatio() const;

protected:
   explicit Sizer( bool vertical );

private:
   HostSizer* m_handle;
};

class VerticalSizer : public Sizer
{
public:
   VerticalSizer() : Sizer( true ) {}
};

class HorizontalSizer : public Sizer
{
public:
   HorizontalSizer() : Sizer( false ) {}
};

} // namespace pcl
