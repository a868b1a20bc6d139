#pragma once

#include "platform/HostApi.h"
#include "platform/String.h"

#include <cstdint>

namespace pcl
{

// Pixel formats of bitmaps, in the platform's codes.
namespace BitmapFormat
{
constexpr int RGB32 = 0;
constexpr int ARGB32 = 1;  // 0xAARRGGBB, straight alpha
} // namespace BitmapFormat

// A picture held by the host and released with this object. Its pixels are
// read and written in place, row after row.
class Bitmap
{
public:
   Bitmap( int width, int height, int format = BitmapFormat::ARGB32 );
   // A picture of the host's resources (":/icons/..."); pcl::Error when there
   // is none by that path.
   explicit Bitmap( const String& resourcePath );
   ~Bitmap();

   Bitmap( const Bitmap& ) = delete;
   Bitmap& operator=( const Bitmap& ) = delete;

   HostBitmap* Handle() const { return m_handle; }
   int Width() const { return m_width; }
   int Height() const { return m_height; }

   uint32_t Pixel( int x, int y ) const { return m_pixels[Index( x, y )]; }
   void SetPixel( int x, int y, uint32_t argb ) { m_pixels[Index( x, y )] = argb; }
   void Fill( uint32_t argb );

private:
   explicit Bitmap( HostBitmap* handle );
   std::size_t Index( int x, int y ) const { return std::size_t( y ) * std::size_t( m_width ) + std::size_t( x ); }

   HostBitmap* m_handle;
   uint32_t* m_pixels = nullptr;
   int m_width = 0;
   int m_height = 0;
};

} // namespace pcl
