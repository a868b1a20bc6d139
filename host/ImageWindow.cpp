/*
 * Implements an image window. It owns the image of its main view and hands out preview views that
 * share those pixels. It also links masked windows and their mask windows in both directions: a
 * masked window points at its mask window, and the mask window lists every window that uses it.
 * SetMask, RemoveMask and the destructor update both sides together, so neither side keeps a
 * pointer to a window that is gone.
 */
#include "ImageWindow.h"

#include "platform/Error.h"

#include <algorithm>

namespace corvane_host
{

namespace
{

std::string SizeText( const pcl::AbstractImage& image )
{
   return std::to_string( image.Width() ) + "x" + std::to_string( image.Height() );
}

// A copy of the image that shares its pixels until either side writes.
pcl::ImageVariant SharedCopy( const pcl::AbstractImage& image )
{
   pcl::ImageVariant copy;
   // The typed copy shares pixels until either side writes; the copy is given a fresh status
   // monitor in place of the original's.
   pcl::DispatchImage( image, [&]<class P>( const pcl::GenericImage<P>& typed ) {
      pcl::GenericImage<P> shared = typed;
      shared.Status() = pcl::StatusMonitor();
      copy = pcl::ImageVariant::Owning( std::move( shared ) );
   } );
   return copy;
}

} // namespace

ImageWindow::ImageWindow( std::string id, pcl::ImageVariant image ) : m_id( std::move( id ) )
{
   if ( !image.IsImage() || !image.IsOwner() )
      throw pcl::Error( "An image window needs an image of its own." );
   if ( image.IsComplexSample() )
      throw pcl::Error( "An image window cannot show a complex image." );
   m_mainView = std::make_unique<View>( *this, m_id, false, std::move( image ) );
}

ImageWindow::~ImageWindow()
{
   // Detaches from this window's own mask first, then clears the mask pointer of every window that
   // uses this one as its mask.
   RemoveMask();
   for ( ImageWindow* window : m_maskedWindows )
      window->m_mask = nullptr;
}

View& ImageWindow::CreatePreview( std::string id )
{
   m_previews.push_back( std::make_unique<View>( *this, std::move( id ), true, SharedCopy( Image() ) ) );
   return *m_previews.back();
}

void ImageWindow::SetMask( ImageWindow& maskWindow )
{
   const pcl::AbstractImage& mask = maskWindow.Image();
   // The size check comes before RemoveMask, so a refused mask leaves the current mask in place.
   if ( mask.Width() != Image().Width() || mask.Height() != Image().Height() )
      throw pcl::Error( "Cannot use '" + maskWindow.Id() + "' as the mask of '" + m_id + "': the mask is "
                        + SizeText( mask ) + " pixels and the image " + SizeText( Image() )
                        + "; a mask must have the width and height of the image." );
   // Removes the back-link from any earlier mask; setting the same window again removes and then
   // re-adds this window, so it is listed only once.
   RemoveMask();
   m_mask = &maskWindow;
   maskWindow.m_maskedWindows.push_back( this );
   m_maskEnabled = true;
}

void ImageWindow::RemoveMask()
{
   if ( m_mask == nullptr )
      return;
   auto& users = m_mask->m_maskedWindows;
   users.erase( std::remove( users.begin(), users.end(), this ), users.end() );
   m_mask = nullptr;
}

} // namespace corvane_host
