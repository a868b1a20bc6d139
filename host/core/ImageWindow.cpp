/*
 * Implements the host's image window. It checks the image and gives it to the main view, makes
 * previews as shared or cropped copies, tracks which view is shown, and keeps both sides of the
 * mask relation in step. A window that uses a mask holds a pointer to it, and the mask window
 * lists that window in m_maskedWindows. SetMask, RemoveMask, ReplaceImage and the destructor
 * always update both sides together. When the shown image changes size, the viewport learns the
 * new size and the display gets a redraw request.
 */
#include "core/ImageWindow.h"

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
   // DispatchImage calls the lambda with the image's concrete sample type, so the copy keeps that
   // type.
   pcl::DispatchImage( image, [&]<class P>( const pcl::GenericImage<P>& typed ) {
      pcl::GenericImage<P> shared = typed;
      // The copy gets a default status monitor in place of the one copied along with the source
      // image.
      shared.Status() = pcl::StatusMonitor();
      copy = pcl::ImageVariant::Owning( std::move( shared ) );
   } );
   return copy;
}

// A private copy of a rectangle of the image.
pcl::ImageVariant CroppedCopy( const pcl::AbstractImage& image, const pcl::Rect& rect )
{
   pcl::ImageVariant copy;
   pcl::DispatchImage( image, [&]<class P>( const pcl::GenericImage<P>& typed ) {
      pcl::GenericImage<P> cropped;
      cropped.Assign( typed, rect );
      copy = pcl::ImageVariant::Owning( std::move( cropped ) );
   } );
   return copy;
}

void RefuseImage( const pcl::ImageVariant& image )
{
   // Refused cases: a variant holding no image, a variant that does not own its image, and complex
   // samples.
   if ( !image.IsImage() || !image.IsOwner() )
      throw pcl::Error( "An image window needs an image of its own." );
   if ( image.IsComplexSample() )
      throw pcl::Error( "An image window cannot show a complex image." );
}

} // namespace

ImageWindow::ImageWindow( std::string id, pcl::ImageVariant image ) : m_id( std::move( id ) )
{
   RefuseImage( image );
   // The image is checked before it is moved into the main view, so a refused image throws before
   // any view exists.
   m_mainView = std::make_unique<View>( *this, m_id, false, std::move( image ) );
   m_currentView = m_mainView.get();
   // The main view is shown first, so the viewport starts at its size.
   m_viewport.SetImageSize( Image().Width(), Image().Height() );
}

ImageWindow::~ImageWindow()
{
   // First detaches from its own mask, then clears the mask pointer of each window that used this
   // one, so none of them is left pointing at a destroyed window.
   RemoveMask();
   for ( ImageWindow* window : m_maskedWindows )
      window->m_mask = nullptr;
}

View& ImageWindow::CreatePreview( std::string id )
{
   RefuseViewId( id );
   m_previews.push_back( std::make_unique<View>( *this, std::move( id ), true, SharedCopy( Image() ) ) );
   return *m_previews.back();
}

View& ImageWindow::CreatePreview( std::string id, const pcl::Rect& rect )
{
   RefuseViewId( id );
   // Orders the corners and clips the rectangle to the image. It is accepted only if clipping
   // changed nothing and pixels remain. For a 100x80 image, {90,70,110,90} clips to {90,70,100,80}
   // and is refused, and {10,10,10,50} is empty and refused.
   const pcl::Rect inside = rect.Ordered().Intersection( { 0, 0, Image().Width(), Image().Height() } );
   if ( inside.IsEmpty() || !( inside == rect.Ordered() ) )
      throw pcl::Error( "Cannot make the preview '" + id + "': its rectangle must lie inside the image of '" + m_id
                        + "' (" + SizeText( Image() ) + " pixels) and hold pixels." );
   m_previews.push_back( std::make_unique<View>( *this, std::move( id ), true, CroppedCopy( Image(), inside ) ) );
   return *m_previews.back();
}

void ImageWindow::RefuseViewId( const std::string& id )
{
   // An empty identifier is refused with the same message as one already in use.
   if ( id.empty() || FindView( id ) != nullptr )
      throw pcl::Error( "The window '" + m_id + "' has a view named '" + id + "' already." );
}

View* ImageWindow::FindView( const std::string& id )
{
   // The main view's identifier is the window's own identifier, so a preview can never take it.
   if ( id == m_id )
      return m_mainView.get();
   for ( const auto& preview : m_previews )
      if ( preview->Id() == id )
         return preview.get();
   return nullptr;
}

void ImageWindow::SelectView( View& view )
{
   // Views of other windows are refused, so m_currentView only ever points at one of this window's
   // views.
   if ( &view.Window() != this )
      throw pcl::Error( "The view '" + view.Id() + "' does not belong to the window '" + m_id + "'." );
   m_currentView = &view;
   // A cropped preview can be smaller than the main image, so the viewport takes the size of the
   // selected view.
   m_viewport.SetImageSize( view.Image().Width(), view.Image().Height() );
   m_display->RegenerateViewport();
}

void ImageWindow::ReplaceImage( pcl::ImageVariant image )
{
   RefuseImage( image );
   const pcl::AbstractImage& fresh = *image;
   // Only width and height are compared; the sample type may differ.
   auto fits = [&]( const ImageWindow& other ) {
      return other.Image().Width() == fresh.Width() && other.Image().Height() == fresh.Height();
   };
   // Mask relations that the new size would break are ended before the image changes, on both
   // sides: this window's own mask, and the windows that use this one.
   if ( m_mask != nullptr && !fits( *m_mask ) )
      RemoveMask();
   // Loops over a copy, because RemoveMask erases the user from this window's m_maskedWindows
   // during the loop.
   for ( ImageWindow* user : std::vector<ImageWindow*>( m_maskedWindows ) )
      if ( !fits( *user ) )
         user->RemoveMask();
   m_mainView->ReplaceImage( std::move( image ) );
   // Previews keep their images, so the viewport changes only while the main view is shown. The
   // display is asked to regenerate either way.
   if ( m_currentView == m_mainView.get() )
      m_viewport.SetImageSize( fresh.Width(), fresh.Height() );
   m_display->RegenerateViewport();
}

void ImageWindow::SetDisplay( WindowDisplay* display )
{
   m_display = display != nullptr ? display : &m_ownDisplay;
}

void ImageWindow::SetMask( ImageWindow& maskWindow )
{
   const pcl::AbstractImage& mask = maskWindow.Image();
   if ( mask.Width() != Image().Width() || mask.Height() != Image().Height() )
      throw pcl::Error( "Cannot use '" + maskWindow.Id() + "' as the mask of '" + m_id + "': the mask is "
                        + SizeText( mask ) + " pixels and the image " + SizeText( Image() )
                        + "; a mask must have the width and height of the image." );
   // The size check comes before RemoveMask, so a refused mask leaves the old relation as it was.
   // Setting the same mask again removes it and then adds it, so it is listed once.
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
   // Erase-remove drops this window from the mask's list of users.
   users.erase( std::remove( users.begin(), users.end(), this ), users.end() );
   m_mask = nullptr;
}

} // namespace corvane_host
