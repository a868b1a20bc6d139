#pragma once

#include "platform/HostApi.h"

// The module holds views and image windows as opaque handles. In this host a
// handle is the address of the host's own View or ImageWindow, which derive
// from these empty bases, so a handle converts back with a static_cast.
namespace pcl
{
struct HostView
{
};

struct HostWindow
{
};
} // namespace pcl
