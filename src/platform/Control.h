#pragma once

#include "platform/HostApi.h"
#include "platform/String.h"

namespace pcl
{

// A window or control of the host, reached through its handle. The null
// control has no handle; what it is asked to do fails with pcl::Error.
class Control
{
public:
   Control() = default;
   explicit Control( HostControl* handle ) : m_handle( handle ) {}
   virtual ~Control() = default;

   Control( const Control& ) = delete;
   Control& operator=( const Control& ) = delete;

   static Control& Null();

   bool IsNull() const { return Handle() == nullptr; }
   HostControl* Handle() const { return HostHandle(); }

   // The title of the window the control is shown in.
   void SetWindowTitle( const String& title );

protected:
   // The host's handle; a control that the host makes later finds it here.
   virtual HostControl* HostHandle() const { return m_handle; }

   HostControl* m_handle = nullptr;
};

} // namespace pcl
