// The stroke history: the strokes in the image (history, oldest first) and
// the undone ones (redoHistory, the next to redo last). Every operation ends
// with the host told of the change and the snapshot equal to the image.
//
// Each operation is all or nothing: the lists it leaves are made aside, a
// painting that fails gives the image back its pixels, and only then do the
// lists change.

#include "interface/CorvaneInterface.h"

#include "platform/ImageWindow.h"

#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>

namespace
{

// Whether two rectangles overlap or touch on both axes (closed intervals).
bool OverlapOrTouch( const pcl::Rect& a, const pcl::Rect& b )
{
   return a.x0 <= b.x1 && a.x1 >= b.x0 && a.y0 <= b.y1 && a.y1 >= b.y0;
}

// The records of to followed by those of from, the last of from first.
pcl::Array<StrokeRecord> WithReversed( const pcl::Array<StrokeRecord>& to, const pcl::Array<StrokeRecord>& from )
{
   pcl::Array<StrokeRecord> joined = to;
   for ( size_t i = from.Length(); i-- > 0; )
      joined.Add( from[i] );
   return joined;
}

} // namespace

void ReverseStrokeRecords( pcl::Array<StrokeRecord>& strokes, size_t first, size_t last )
{
   if ( first < last )
      std::reverse( strokes.Begin() + first, strokes.Begin() + last );
}

void CorvaneInterface::ReplayStrokes( size_t first, size_t last )
{
   ReplayStrokes( history, first, last );
}

void CorvaneInterface::ReplayStrokes( const pcl::Array<StrokeRecord>& strokes, size_t first, size_t last,
                                      StrokeTiles* keep )
{
   if ( first >= last )
      return;
   const SessionMask mask = LookUpSessionMask();
   pcl::ImageVariant image = SessionImage();
   const pcl::Rect imageRect{ 0, 0, image->Width(), image->Height() };
   for ( size_t s = first; s < last; ++s )
   {
      const StrokeRecord& stroke = strokes[s];
      const bool fromSnapshot = IsTranslucent( stroke.brush );
      if ( keep != nullptr )
         keep->Open();
      for ( const SequenceEntry& point : stroke.points )
      {
         const pcl::Rect dab = stroke.DabRect( point ).Intersection( imageRect );
         if ( keep != nullptr )
            keep->Save( image, dab );  // before the session's tiles, which lend it what they lack
         tiles.Save( image, dab );
         PaintStrokeDab( image, mask, stroke, point, fromSnapshot );
      }
      snapshotTiles.ReleaseAll();
   }
}

StrokeTiles CorvaneInterface::StrokesWithoutTiles( size_t count ) const
{
   const pcl::ImageVariant image = SessionImage();
   StrokeTiles none;
   none.Layout( image->Width(), image->Height(), tiles );
   none.SetBudget( m_strokeTiles.Budget() );
   none.CountWithoutTiles( count );
   return none;
}

bool CorvaneInterface::StrokeTilesInStep() const
{
   return !m_strokesStale && m_strokeTiles.Count() == history.Length();
}

bool CorvaneInterface::AsideTilesInStep() const
{
   return StrokeTilesInStep() && m_strokeTiles.AsideCount() == redoHistory.Length();
}

void CorvaneInterface::KeepPaintedPixels( const std::vector<pcl::Rect>& areas, Strokes painted )
{
   const pcl::ImageVariant image = SessionImage();
   try
   {
      for ( const pcl::Rect& area : areas )
         for ( const StrokeRecord& stroke : painted )
            m_backupTiles.Save( image, area.Intersection( stroke.bounds ) );
   }
   catch ( ... )
   {
      m_backupTiles.ReleaseAll();
      throw;
   }
}

void CorvaneInterface::RepaintStrokes( const pcl::Array<StrokeRecord>& strokes, const std::vector<size_t>& order,
                                       const std::vector<pcl::Rect>& areas, bool fromSessionStart,
                                       Strokes painted, StrokeTiles* keep )
{
   // Every pixel the session has changed lies under a stroke the image shows;
   // the others in the areas are as they were before the session, which the
   // saved tiles hold (or save before a dab changes them).
   KeepPaintedPixels( areas, painted );
   pcl::ImageVariant image = SessionImage();
   try
   {
      if ( fromSessionStart )
         for ( const pcl::Rect& area : areas )
            tiles.CopyTo( image, area );
      snapshotTiles.ReleaseAll();
      for ( size_t s : order )
         ReplayStrokes( strokes, s, s + 1, keep );
   }
   catch ( ... )
   {
      for ( const pcl::Rect& area : areas )
         tiles.CopyTo( image, area );
      m_backupTiles.CopyAllTo( image );
      m_backupTiles.ReleaseAll();
      snapshotTiles.ReleaseAll();
      throw;
   }
   m_backupTiles.ReleaseAll();
}

void CorvaneInterface::RepaintAll( const pcl::Array<StrokeRecord>& strokes, Strokes painted )
{
   FollowWindowMask();  // in case a mask notification failed before it could
   std::vector<size_t> order( strokes.Length() );
   std::iota( order.begin(), order.end(), size_t( 0 ) );
   pcl::ImageVariant image = SessionImage();
   StrokeTiles none = StrokesWithoutTiles( strokes.Length() );
   RepaintStrokes( strokes, order, { { 0, 0, image->Width(), image->Height() } }, true, painted );
   m_strokeTiles.Swap( none );
   m_strokesStale = false;
}

void CorvaneInterface::Undo()
{
   TakeBackNewestStroke( true );
}

void CorvaneInterface::DeleteLastStroke()
{
   if ( history.IsEmpty() )
      return;
   TakeBackNewestStroke( false );
   UpdateControls();
}

void CorvaneInterface::TakeBackNewestStroke( bool redoable )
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

   pcl::Array<StrokeRecord> remaining = history;
   remaining.Remove( newest );
   pcl::Array<StrokeRecord> undone = redoHistory;
   if ( redoable )
      undone.Add( strokes[newest] );
   // An undo sets the stroke's tiles aside for its redo; a delete paints
   // nothing back, so the strokes to redo no longer lie over the image
   // their undos left.
   const bool setAside = redoable && AsideTilesInStep();
   if ( setAside )
      m_strokeTiles.ReserveAside();
   if ( m_strokesStale )
      RepaintAll( remaining, AllOf( history ) );
   else if ( StrokeTilesInStep() && m_strokeTiles.Holds( newest ) )
   {
      // The image before the newest stroke is the image with the pixels it
      // covered put back.
      pcl::ImageVariant image = SessionImage();
      m_strokeTiles.PutBackNewest( image );
      LeaveNewestStrokeTiles( setAside );
   }
   else
   {
      // Only the newest stroke's pixels change: its area, grown by every
      // stroke that shares pixels with it, gets back the image before the
      // session with those strokes painted again.
      pcl::Rect area = strokes[newest].bounds;
      std::vector<bool> sharing( newest, false );
      for ( bool grown = true; grown; )
      {
         grown = false;
         for ( size_t s = 0; s < newest; ++s )
            if ( !sharing[s] && !area.Intersection( strokes[s].bounds ).IsEmpty() )
            {
               sharing[s] = grown = true;
               area = area.Union( strokes[s].bounds );
            }
      }
      std::vector<size_t> order;
      for ( size_t s = 0; s < newest; ++s )
         if ( sharing[s] )
            order.push_back( s );
      RepaintStrokes( remaining, order, { area }, true, AllOf( history ) );
      LeaveNewestStrokeTiles( setAside );  // the older strokes' tiles hold as before
   }
   history = std::move( remaining );
   redoHistory = std::move( undone );

   RegenerateImage( region );
   UpdateControls();
   UpdateCursorRect();
   UpdateSnapshot();
}

void CorvaneInterface::LeaveNewestStrokeTiles( bool setAside ) noexcept
{
   if ( setAside )
      m_strokeTiles.SetNewestAside();
   else
   {
      m_strokeTiles.DropFrom( history.Length() - 1 );
      m_strokeTiles.ClearAside();
   }
}

void CorvaneInterface::UndoAll()
{
   if ( history.IsEmpty() )
      return;
   EndDrag();
   UpdateCursorRect();
   const pcl::Rect region = HistoryBounds();
   // Redo brings the strokes back oldest first: the oldest goes last.
   pcl::Array<StrokeRecord> undone = WithReversed( redoHistory, history );
   RestoreSessionTiles();
   snapshotTiles.ReleaseAll();
   history.Clear();
   redoHistory = std::move( undone );
   m_strokesStale = false;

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
   const StrokeRecord stroke = std::as_const( redoHistory )[last];
   const bool repaintAll = m_strokesStale;
   const bool fromAside = AsideTilesInStep();
   // Both lists get the room they need first: taking the stroke back out of
   // history, and out of redoHistory, then cannot fail.
   redoHistory.EnsureUnique();
   history.Add( stroke );
   try
   {
      BringBack( history, history.Length() - 1, fromAside );
   }
   catch ( ... )
   {
      history.Remove( history.Length() - 1 );
      throw;
   }
   redoHistory.Remove( last );

   if ( repaintAll )
      sessionView->Window().RegenerateViewport();
   else
      RegenerateImage( stroke.bounds );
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
   pcl::Array<StrokeRecord> strokes = WithReversed( history, redoHistory );
   BringBack( strokes, history.Length() );
   history = std::move( strokes );
   redoHistory.Clear();
   m_strokeTiles.ClearAside();

   sessionView->Window().RegenerateViewport();
   UpdateControls();
   UpdateCursorRect();
   UpdateSnapshot();
}

void CorvaneInterface::BringBack( const pcl::Array<StrokeRecord>& strokes, size_t firstBack, bool fromAside )
{
   const Strokes painted( strokes.Begin(), firstBack );
   if ( m_strokesStale )
   {
      RepaintAll( strokes, painted );
      return;
   }
   // Only the strokes brought back are painted, over the image; only their
   // areas change. Each keeps the pixels it covers when the strokes before
   // it have theirs counted.
   std::vector<size_t> order;
   std::vector<pcl::Rect> areas;
   for ( size_t s = firstBack; s < strokes.Length(); ++s )
   {
      order.push_back( s );
      areas.push_back( strokes[s].bounds );
   }
   const bool keepPixels = m_strokeTiles.Count() == firstBack;
   // The image under a redone stroke is again what it was when the stroke
   // was painted: the tiles its undo set aside hold the pixels it covers.
   const bool tilesAside = fromAside && keepPixels && m_strokeTiles.NextAsideHoldsTiles();
   if ( tilesAside )
      m_strokeTiles.TakeBackAside();
   try
   {
      RepaintStrokes( strokes, order, areas, false, painted, keepPixels && !tilesAside ? &m_strokeTiles : nullptr );
   }
   catch ( ... )
   {
      if ( tilesAside )
         m_strokeTiles.SetNewestAside();  // into the room it left
      else if ( keepPixels )
         m_strokeTiles.DropFrom( firstBack );
      throw;
   }
   if ( fromAside && !tilesAside )
      m_strokeTiles.DropNextAside();
}

void CorvaneInterface::RerenderHistory()
{
   if ( history.IsEmpty() )
   {
      m_strokesStale = false;
      return;
   }
   EndDrag();
   UpdateCursorRect();
   // The host's change of the mask cannot be taken back, and neither is this
   // painting: when it fails, the session stays stale (the image shows the
   // strokes in part), and the next history operation or the commit paints
   // them all again from the saved tiles.
   // The strokes painted again keep no tiles: their undos paint the strokes
   // before them again, and strokes painted later keep theirs.
   StrokeTiles none = StrokesWithoutTiles( history.Length() );
   m_strokeTiles.Swap( none );
   pcl::ImageVariant image = SessionImage();
   tiles.CopyAllTo( image );
   snapshotTiles.ReleaseAll();
   try
   {
      ReplayStrokes( history, 0, history.Length() );
   }
   catch ( ... )
   {
      snapshotTiles.ReleaseAll();
      throw;
   }
   m_strokesStale = false;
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
