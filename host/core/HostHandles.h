#pragma once

#include "platform/HostApi.h"

// The module holds views, image windows, controls, sizers, bitmaps and
// drawing contexts as opaque handles. In this host a handle is the address of
// the host's own object, which derives from one of these empty bases, so a
// handle converts back with a static_cast.
namespace pcl
{
struct HostView
{
};

struct HostWindow
{
};

struct HostControl
{
};

struct HostGraphics
{
};

struct HostSizer
{
};

struct HostBitmap
{
};
} // namespace pcl
