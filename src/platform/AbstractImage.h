#pragma once

#include "platform/StatusMonitor.h"

#include <cstddef>

namespace pcl
{

enum class ColorSpace
{
   Gray,
   RGB
};

// What every image tells without its sample type: geometry, colour space,
// how its samples are stored, and its status monitor.
class AbstractImage
{
public:
   virtual ~AbstractImage() = default;

   virtual bool IsComplexSample() const = 0;
   virtual bool IsFloatSample() const = 0;
   virtual int BitsPerSample() const = 0;
   // Bytes of one sample, both parts of a complex one.
   virtual int BytesPerSample() const = 0;

   int Width() const { return m_width; }
   int Height() const { return m_height; }
   int NumberOfChannels() const { return m_numberOfChannels; }
   pcl::ColorSpace ColorSpace() const { return m_colorSpace; }
   bool IsColor() const { return m_colorSpace != ColorSpace::Gray; }

   // Colour channels: 1 for grey, 3 for RGB. The channels after them are alpha.
   int NumberOfNominalChannels() const { return IsColor() ? 3 : 1; }
   int NumberOfAlphaChannels() const
   {
      return m_numberOfChannels > NumberOfNominalChannels() ? m_numberOfChannels - NumberOfNominalChannels() : 0;
   }

   // Bytes of pixel data: every sample of every channel.
   size_t ImageSize() const
   {
      return IsEmpty() ? 0
                       : size_t( m_width ) * size_t( m_height ) * size_t( m_numberOfChannels ) * size_t( BytesPerSample() );
   }

   // No pixels: width, height or number of channels 0 or less.
   bool IsEmpty() const { return m_width <= 0 || m_height <= 0 || m_numberOfChannels <= 0; }

   StatusMonitor& Status() const { return m_status; }

protected:
   AbstractImage() = default;
   AbstractImage( const AbstractImage& ) = default;
   AbstractImage& operator=( const AbstractImage& ) = default;

   int m_width = 0;
   int m_height = 0;
   int m_numberOfChannels = 0;
   pcl::ColorSpace m_colorSpace = ColorSpace::Gray;
   mutable StatusMonitor m_status;
};

} // namespace pcl
