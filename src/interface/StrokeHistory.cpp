// The stroke history: the strokes in the image (history, oldest first) and
// the undone ones (redoHistory, the next to redo last). Every operation ends
// with the host told of the change and the snapshot equal to the image.

#include "interface/CorvaneInterface.h"

#include "platform/ImageWindow.h"

#include <algorithm>
#include <utility>

namespace
{

// Whether two rectangles overlap or touch on both axes (closed intervals).
bool OverlapOrTouch( const pcl::Rect& a, const pcl::Rect& b )
{
   return a.x0 <= b.x1 && a.x1 >= b.x0 && a.y0 <= b.y1 && a.y1 >= b.y0;
}

void AppendAll( pcl::Array<StrokeRecord>& to, const pcl::Array<StrokeRecord>& from )
{
   for ( const StrokeRecord& stroke : from )
      to.Add( stroke );
}

} // namespace

void ReverseStrokeRecords( pcl::Array<StrokeRecord>& strokes, size_t first, size_t last )
{
   if ( first < last )
      std::reverse( strokes.Begin() + first, strokes.Begin() + last );
}

void CorvaneInterface::ReplayStrokes( size_t first, size_t last )
{
   if ( first >= last )
      return;
   const SessionMask mask = LookUpSessionMask();
   pcl::ImageVariant image = SessionImage();
   const pcl::Rect imageRect{ 0, 0, image->Width(), image->Height() };
   const pcl::Array<StrokeRecord>& strokes = history;
   for ( size_t s = first; s < last; ++s )
   {
      const StrokeRecord& stroke = strokes[s];
      const bool fromSnapshot = IsTranslucent( stroke.brush );
      for ( const SequenceEntry& point : stroke.points )
      {
         tiles.Save( image, stroke.DabRect( point ).Intersection( imageRect ) );
         PaintStrokeDab( image, mask, stroke, point, fromSnapshot );
      }
      snapshotTiles.ReleaseAll();
   }
}

void CorvaneInterface::Undo()
{
   if ( history.IsEmpty() )
      return;
   EndDrag();
   UpdateCursorRect();
   const pcl::Array<StrokeRecord>& strokes = history;
   const size_t newest = strokes.Length() - 1;
   pcl::Rect region = strokes[newest].bounds;
   for ( size_t s = newest; s-- > 0; )
      if ( OverlapOrTouch( strokes[s].bounds, region ) )
         region = region.Union( strokes[s].bounds );

   pcl::ImageVariant image = SessionImage();
   tiles.CopyAllTo( image );
   snapshotTiles.ReleaseAll();
   for ( size_t s = 0; s < newest; ++s )
      ReplayStrokes( s, s + 1 );

   redoHistory.Add( strokes[newest] );
   history.Remove( newest );
   RegenerateImage( region );
   UpdateControls();
   UpdateCursorRect();
   UpdateSnapshot();
}

void CorvaneInterface::UndoAll()
{
   if ( history.IsEmpty() )
      return;
   EndDrag();
   UpdateCursorRect();
   const pcl::Rect region = HistoryBounds();
   RestoreSessionTiles();
   snapshotTiles.ReleaseAll();
   ReverseStrokeRecords( history, 0, history.Length() );
   AppendAll( redoHistory, history );
   history.Clear();
   RegenerateImage( region );
   UpdateControls();
   UpdateCursorRect();
   UpdateSnapshot();
}

void CorvaneInterface::Redo()
{
   if ( redoHistory.IsEmpty() )
      return;
   EndDrag();
   UpdateCursorRect();
   const size_t last = redoHistory.Length() - 1;
   history.Add( std::as_const( redoHistory )[last] );
   redoHistory.Remove( last );
   ReplayStrokes( history.Length() - 1, history.Length() );
   RegenerateImage( std::as_const( history )[history.Length() - 1].bounds );
   UpdateControls();
   UpdateCursorRect();
   UpdateSnapshot();
}

void CorvaneInterface::RedoAll()
{
   if ( redoHistory.IsEmpty() )
      return;
   EndDrag();
   UpdateCursorRect();
   const size_t firstBack = history.Length();
   ReverseStrokeRecords( redoHistory, 0, redoHistory.Length() );
   AppendAll( history, redoHistory );
   ReplayStrokes( firstBack, history.Length() );
   redoHistory.Clear();
   sessionView->Window().RegenerateViewport();
   UpdateControls();
   UpdateCursorRect();
   UpdateSnapshot();
}

void CorvaneInterface::DeleteLastStroke()
{
   if ( history.IsEmpty() )
      return;
   Undo();
   redoHistory.Remove( redoHistory.Length() - 1 );
   UpdateControls();
}

void CorvaneInterface::RerenderHistory()
{
   if ( history.IsEmpty() )
      return;
   EndDrag();
   UpdateCursorRect();
   // The image before the session, the tiles kept: the strokes replayed
   // cover the same blocks, which need no copying again.
   pcl::ImageVariant image = SessionImage();
   tiles.CopyAllTo( image );
   snapshotTiles.ReleaseAll();
   ReplayStrokes( 0, history.Length() );
   sessionView->Window().RegenerateViewport();
   UpdateControls();
   UpdateCursorRect();
   UpdateSnapshot();
}

pcl::Rect CorvaneInterface::HistoryBounds() const
{
   if ( history.IsEmpty() )
      return {};
   pcl::Rect bounds = history[0].bounds;
   for ( const StrokeRecord& stroke : history )
      bounds = bounds.Union( stroke.bounds );
   return bounds;
}

void CorvaneInterface::EndDrag()
{
   pressedButton = 0;
   if ( strokeInProgress )
   {
      snapshotTiles.ReleaseAll();
      strokeInProgress = false;
   }
}
