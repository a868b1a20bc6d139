/*
 * Draws on a control through a host graphics context that begins in the constructor and ends in
 * the destructor, so each drawing call falls between them.
 */
#include "platform/Graphics.h"

#include "platform/Bitmap.h"
#include "platform/Control.h"
#include "platform/HostServices.h"

namespace pcl
{

Graphics::Graphics( Control& control ) : GraphicsContextBase( Host().graphicsBegin( control.Handle() ) )
{
}

Graphics::~Graphics()
{
   Host().graphicsEnd( Handle() );
}

void Graphics::EnableSmoothInterpolation( bool enable )
{
   Host().graphicsEnableSmoothInterpolation( Handle(), enable );
}

void Graphics::DrawScaledBitmap( const Rect& rect, const Bitmap& bitmap )
{
   // The rectangle goes to the host as its two corners, and the bitmap by its handle.
   Host().graphicsDrawScaledBitmap( Handle(), rect.x0, rect.y0, rect.x1, rect.y1, bitmap.Handle() );
}

} // namespace pcl
