#pragma once

#include "platform/HostApi.h"
#include "platform/View.h"

namespace pcl
{

// A handle to an image window of the host: its main view and its mask.
class ImageWindow
{
public:
   ImageWindow() = default;
   explicit ImageWindow( HostWindow* handle ) : m_handle( handle ) {}

   bool IsNull() const { return m_handle == nullptr; }
   HostWindow* Handle() const { return m_handle; }

   View MainView() const;

   // The window that serves as this window's mask; a null window when none.
   ImageWindow Mask() const;
   bool IsMaskEnabled() const;
   bool IsMaskInverted() const;

private:
   HostWindow* m_handle = nullptr;
};

} // namespace pcl
