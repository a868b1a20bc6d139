// The painting session: the main view painted on, the dynamic targets it
// adds, and the tile caches of its image.

#include "interface/CorvaneInterface.h"

#include "platform/ImageWindow.h"

#include <memory>

namespace
{

// The main view of the window's mask window; the null view without a mask.
pcl::View MaskMainView( const pcl::ImageWindow& window )
{
   const pcl::ImageWindow maskWindow = window.Mask();
   return maskWindow.IsNull() ? pcl::View::Null() : maskWindow.MainView();
}

} // namespace

void CorvaneInterface::BeginSession( const pcl::View& view )
{
   EndSession();

   // Everything the session needs is read and made first; the session exists
   // only once all of it is there, so a failure leaves no session behind.
   const pcl::ImageVariant image = view.Image();
   const pcl::View maskView = MaskMainView( view.Window() );
   const int width = image->Width(), height = image->Height();
   tiles.Layout( width, height );
   snapshotTiles.Layout( width, height );
   m_backupTiles.Layout( width, height );
   m_strokeTiles.Layout( width, height, tiles );
   auto newView = std::make_unique<pcl::View>( view );

   newView->AddToDynamicTargets();
   if ( !maskView.IsNull() )
   {
      try
      {
         maskView.AddToDynamicTargets();
      }
      catch ( ... )
      {
         newView->RemoveFromDynamicTargets();
         throw;
      }
   }
   sessionView = newView.release();
   m_sessionMaskView = maskView;
   m_sessionImage = image;
}

void CorvaneInterface::TakeSnapshots( const pcl::View& )
{
   // The snapshot is the image with the snapshot tiles written back: with
   // none saved, it equals the image.
   snapshotTiles.ReleaseAll();
}

void CorvaneInterface::EndSession()
{
   FirstFailure failure;
   if ( sessionView != nullptr )
   {
      failure.Run( [&] { RemoveSessionTargets(); } );
      m_sessionMaskView = pcl::View::Null();
      delete sessionView;
      sessionView = nullptr;
   }
   offsetX = offsetY = cursorX = cursorY = 0;
   offsetPending = busy = mouseInside = strokeInProgress = false;
   pressedButton = 0;
   history.Clear();
   redoHistory.Clear();
   // The caches keep at most keptSpareBytes of spare storage together, the
   // session's tiles first; the snapshot's window buffer goes.
   tiles.Clear( TileCache::keptSpareBytes );
   snapshotTiles.Clear( TileCache::keptSpareBytes - tiles.SpareBytes() );
   m_backupTiles.Clear( TileCache::keptSpareBytes - tiles.SpareBytes() - snapshotTiles.SpareBytes() );
   m_strokeTiles.Clear();
   m_snapshotWindow = pcl::ImageVariant();
   m_sessionImage = pcl::ImageVariant();
   m_strokesStale = false;
   m_committedPaintingRestored = false;
   failure.PassOn();
}

void CorvaneInterface::RemoveSessionTargets()
{
   // Both are removed even when the host fails to remove one.
   FirstFailure failure;
   const pcl::View* targets[] = { &m_sessionMaskView, sessionView };
   for ( const pcl::View* target : targets )
      if ( !target->IsNull() )
         failure.Run( [&] { target->RemoveFromDynamicTargets(); } );
   failure.PassOn();
}

void CorvaneInterface::FollowWindowMask()
{
   const pcl::View maskView = MaskMainView( sessionView->Window() );
   if ( maskView == m_sessionMaskView )
      return;
   // The mask followed so far is released first, then the new one added:
   // when the host fails either, the session still knows which view it
   // holds, and the next history operation tries again.
   if ( !m_sessionMaskView.IsNull() )
   {
      m_sessionMaskView.RemoveFromDynamicTargets();
      m_sessionMaskView = pcl::View::Null();
   }
   if ( !maskView.IsNull() )
   {
      maskView.AddToDynamicTargets();
      m_sessionMaskView = maskView;
   }
}

void CorvaneInterface::UpdateSnapshot()
{
   snapshotTiles.ReleaseAll();
   BroadcastImageUpdated( *sessionView );
}

pcl::ImageVariant CorvaneInterface::SessionImage() const
{
   return m_sessionImage;
}

void CorvaneInterface::SaveTiles( const pcl::Rect& rect )
{
   tiles.Save( SessionImage(), rect );
}

void CorvaneInterface::RestoreTiles( const pcl::Rect& rect )
{
   pcl::ImageVariant image = SessionImage();
   tiles.Restore( image, rect );
   m_strokeTiles.Clear();  // they borrow from the saved tiles, and the image is no longer theirs
}

void CorvaneInterface::RestoreSessionTiles()
{
   pcl::ImageVariant image = SessionImage();
   tiles.Restore( image, { 0, 0, image->Width(), image->Height() } );
   m_strokeTiles.Clear();  // they borrow from the saved tiles, and the image is no longer theirs
}

void CorvaneInterface::SwapSessionTiles()
{
   pcl::ImageVariant image = SessionImage();
   tiles.Swap( image );
   m_strokeTiles.Clear();  // they borrow from the saved tiles, and the image is no longer theirs
}
