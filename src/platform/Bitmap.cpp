/*
 * Wraps a host bitmap: each public constructor gets a handle from the host, and the private one
 * asks the host for its pixel pointer and size.
 */
#include "platform/Bitmap.h"

#include "platform/HostServices.h"

#include <algorithm>

namespace pcl
{

Bitmap::Bitmap( int width, int height, int format ) : Bitmap( Host().bitmapCreate( width, height, format ) )
{
}

Bitmap::Bitmap( const String& resourcePath ) : Bitmap( Host().bitmapFromResource( resourcePath.ToUTF8().CString() ) )
{
}

Bitmap::Bitmap( HostBitmap* handle ) : m_handle( handle )
{
   m_pixels = Host().bitmapPixels( m_handle, &m_width, &m_height );
}

Bitmap::~Bitmap()
{
   Host().bitmapDestroy( m_handle );
}

void Bitmap::Fill( uint32_t argb )
{
   // Both sizes widen to size_t before multiplying, so large bitmaps do not overflow int.
   std::fill_n( m_pixels, std::size_t( m_width ) * std::size_t( m_height ), argb );
}

} // namespace pcl
