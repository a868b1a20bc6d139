#pragma once

#include "platform/HostApi.h"
#include "platform/String.h"

namespace pcl
{

// The font of a control, as the host draws the control's texts.
class Font
{
public:
   explicit Font( HostControl* owner ) : m_owner( owner ) {}

   // The width of the text in physical pixels.
   int Width( const String& text ) const;

private:
   HostControl* m_owner;
};

} // namespace pcl
