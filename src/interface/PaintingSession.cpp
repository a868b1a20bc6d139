// The painting session: the main view painted on, the dynamic targets it
// adds, and the tile caches of its image.

#include "interface/CorvaneInterface.h"

#include "platform/ImageWindow.h"

void CorvaneInterface::BeginSession( const pcl::View& view )
{
   EndSession();
   sessionView = new pcl::View( view );
   sessionView->AddToDynamicTargets();

   const pcl::ImageWindow maskWindow = view.Window().Mask();
   if ( !maskWindow.IsNull() )
   {
      m_sessionMaskView = maskWindow.MainView();
      m_sessionMaskView.AddToDynamicTargets();
   }

   int width, height;
   view.GetSize( width, height );
   tiles.Layout( width, height );
}

void CorvaneInterface::TakeSnapshots( const pcl::View& view )
{
   int width, height;
   view.GetSize( width, height );
   snapshotTiles.Layout( width, height );
}

void CorvaneInterface::EndSession()
{
   if ( sessionView != nullptr )
   {
      RemoveSessionTargets();
      m_sessionMaskView = pcl::View::Null();
      delete sessionView;
      sessionView = nullptr;
   }
   offsetX = offsetY = cursorX = cursorY = 0;
   offsetPending = busy = mouseInside = strokeInProgress = false;
   pressedButton = 0;
   history.Clear();
   redoHistory.Clear();
   // Both caches keep at most keptSpareBytes of spare storage together, the
   // session's tiles first; the snapshot's window buffer goes.
   tiles.Clear( TileCache::keptSpareBytes );
   snapshotTiles.Clear( TileCache::keptSpareBytes - tiles.SpareBytes() );
   m_snapshotWindow = pcl::ImageVariant();
}

void CorvaneInterface::UpdateSnapshot()
{
   BroadcastImageUpdated( *sessionView );
   snapshotTiles.ReleaseAll();
}

pcl::ImageVariant CorvaneInterface::SessionImage() const
{
   return sessionView->Image();
}

void CorvaneInterface::SaveTiles( const pcl::Rect& rect )
{
   tiles.Save( SessionImage(), rect );
}

void CorvaneInterface::RestoreTiles( const pcl::Rect& rect )
{
   pcl::ImageVariant image = SessionImage();
   tiles.Restore( image, rect );
}

void CorvaneInterface::RestoreSessionTiles()
{
   pcl::ImageVariant image = SessionImage();
   tiles.Restore( image, { 0, 0, image->Width(), image->Height() } );
}

void CorvaneInterface::SwapSessionTiles()
{
   pcl::ImageVariant image = SessionImage();
   tiles.Swap( image );
}
