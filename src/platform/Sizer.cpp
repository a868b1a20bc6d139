/*
 * Each Sizer method forwards to the host with the handle made in the constructor and released in
 * the destructor. The object keeps no layout state of its own, so every setting and query reaches
 * the host directly.
 */
#include "platform/Sizer.h"

#include "platform/Control.h"
#include "platform/HostServices.h"

namespace pcl
{

Sizer::Sizer( bool vertical ) : m_handle( Host().sizerCreate( vertical ) )
{
}

Sizer::~Sizer()
{
   Host().sizerDestroy( m_handle );
}

void Sizer::Add( Control& control, int stretchFactor )
{
   // Passes the control's handle, so the control must have a host handle by the time it is added.
   Host().sizerAddControl( m_handle, control.Handle(), stretchFactor );
}

void Sizer::Add( Sizer& sizer, int stretchFactor )
{
   Host().sizerAddSizer( m_handle, sizer.Handle(), stretchFactor );
}

void Sizer::AddStretch( int stretchFactor )
{
   Host().sizerAddStretch( m_handle, stretchFactor );
}

void Sizer::SetSpacing( int spacing )
{
   Host().sizerSetSpacing( m_handle, spacing );
}

void Sizer::SetMargin( int margin )
{
   Host().sizerSetMargin( m_handle, margin );
}

double Sizer::DisplayPixelRatio() const
{
   return Host().sizerDisplayPixelRatio( m_handle );
}

} // namespace pcl
