#pragma once

#include "platform/HostApi.h"
#include "platform/HostServices.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pcl
{
struct HostControl
{
};
struct HostSizer
{
};
struct HostBitmap
{
};
struct HostGraphics
{
};
} // namespace pcl

namespace test
{

struct TestSizer;

struct TestBitmap : pcl::HostBitmap
{
   int width = 0;
   int height = 0;
   std::vector<uint32_t> pixels;  // 0xAARRGGBB, row after row
   std::string resource;          // the resource path it was loaded from, if any

   uint32_t Pixel( int x, int y ) const { return pixels[std::size_t( y ) * std::size_t( width ) + std::size_t( x )]; }
};

// A control of the test host: what the module set, and its handlers.
struct TestControl : pcl::HostControl
{
   pcl::ControlKind kind = pcl::ControlKind::Plain;
   std::string objectId;
   std::string toolTip;
   std::string text;  // a label's text, or a numeric control's label
   int textAlignment = 0;
   bool enabled = true;
   int width = 0;
   int height = 0;
   bool fixedSize = false;
   TestSizer* sizer = nullptr;

   // Numeric controls
   int labelWidth = 0;
   int editWidth = 0;
   int sliderMinWidth = 0;
   int sliderMinimum = 0;
   int sliderMaximum = 100;
   double minimum = 0;
   double maximum = 0;
   int decimals = 0;
   double value = 0;

   // Tool buttons: the icon, copied.
   TestBitmap icon;

   pcl::ControlPaintCallback onPaint = nullptr;
   void* paintContext = nullptr;
   pcl::ControlMousePressCallback onMousePress = nullptr;
   void* mousePressContext = nullptr;
   pcl::NumericValueCallback onValueUpdated = nullptr;
   void* valueContext = nullptr;
   pcl::ButtonClickCallback onClick = nullptr;
   void* clickContext = nullptr;
};

struct TestSizerItem
{
   TestControl* control = nullptr;  // or
   TestSizer* sizer = nullptr;      // or, with neither, a stretch
   int stretch = 0;
};

struct TestSizer : pcl::HostSizer
{
   bool vertical = false;
   int spacing = -1;  // -1: the host's own
   int margin = -1;
   std::vector<TestSizerItem> items;
};

// A bitmap the module drew on a control, and where.
struct DrawnBitmap
{
   double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
   bool smooth = true;
   TestBitmap bitmap;
};

// Offers the control, sizer, bitmap and control-graphics functions of the
// current InteractiveTestHost.
void AddControlServices( pcl::HostServices& services );

// Font widths of the test host: 7 physical pixels per character at ratio 1.
constexpr int testCharacterWidth = 7;

} // namespace test
