#pragma once

#include "platform/HostApi.h"

namespace pcl
{

// A drawing context of the host over a view's viewport, lent to an
// interface's DynamicPaint for the duration of the call.
class VectorGraphics
{
public:
   explicit VectorGraphics( HostGraphics* handle ) : m_handle( handle ) {}

   VectorGraphics( const VectorGraphics& ) = delete;
   VectorGraphics& operator=( const VectorGraphics& ) = delete;

   HostGraphics* Handle() const { return m_handle; }

private:
   HostGraphics* m_handle;
};

} // namespace pcl
