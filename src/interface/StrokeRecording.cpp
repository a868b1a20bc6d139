// Recording strokes with the mouse: the first press begins a session, each
// later press on the session view starts a stroke and paints its first dab,
// moves with the button held add points along a line walk and paint them,
// and the release ends the stroke.

#include "interface/CorvaneInterface.h"

#include "platform/Error.h"
#include "platform/ExceptionReport.h"
#include "platform/ImageWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace
{

// A cursor coordinate as a pixel coordinate: truncated toward zero, held
// inside the int32 range (NaN counts as 0).
int32_t PixelCoordinate( double value )
{
   if ( std::isnan( value ) )
      return 0;
   return int32_t( std::clamp( value, double( INT32_MIN ), double( INT32_MAX ) ) );
}

// The difference of two pixel coordinates, held inside the int32 range.
int Difference( int32_t to, int32_t from )
{
   return int( std::clamp<int64_t>( int64_t( to ) - from, INT32_MIN, INT32_MAX ) );
}

const char* previewError = "<p>Corvane cannot run on previews. Please select a main view.</p>";

} // namespace

void CorvaneInterface::DynamicMousePress( pcl::View& view, const pcl::DPoint& position, int button, unsigned,
                                          unsigned )
{
   if ( busy || button != pcl::MouseButton::Left )
      return;
   // A press on another view than the session's changes nothing, not even a
   // stroke in progress there.
   if ( sessionView != nullptr && !( view == *sessionView ) )
      return;

   if ( sessionView == nullptr )
   {
      pressedButton = 0;
      strokeInProgress = false;
      if ( !view.IsMainView() )
         throw pcl::Error( previewError );
      BeginSession( view );
      TakeSnapshots( view );
      offsetX = offsetY = 0;
      cursorX = position.x;
      cursorY = position.y;
      mouseInside = true;
   }
   else
   {
      // A stroke whose release never came (an error box during a move, a
      // pointer grab taken away) ends here as its release would have ended it.
      const bool finishedStroke = strokeInProgress;
      if ( finishedStroke )
         snapshotTiles.ReleaseAll();
      pressedButton = 0;
      strokeInProgress = false;
      UpdateCursorRect();
      pressedButton = uint8_t( button );
      StartStroke( position );
      if ( finishedStroke )
         BroadcastImageUpdated( *sessionView );
   }
   UpdateControls();
   UpdateCursorRect();
}

void CorvaneInterface::StartStroke( const pcl::DPoint& position )
{
   const pcl::Array<StrokeRecord> redoBefore = redoHistory;
   const size_t strokesBefore = history.Length();
   try
   {
      if ( offsetPending )
      {
         offsetX = position.x - cursorX;
         offsetY = position.y - cursorY;
         offsetPending = false;
      }
      cursorX = position.x;
      cursorY = position.y;
      StrokeRecord stroke( pcl::View::Null(), brush, PixelCoordinate( offsetX ), PixelCoordinate( offsetY ) );
      SequenceEntry first;
      first.x = PixelCoordinate( cursorX );
      first.y = PixelCoordinate( cursorY );
      stroke.points.Add( first );
      stroke.UpdateBounds();
      history.Add( stroke );
      redoHistory.Clear();
      SaveTiles( stroke.bounds );
      pcl::ImageVariant image = SessionImage();
      KeepSnapshotUnder( image, stroke.brush, first );  // what a failed start gives back
      PaintStrokeDab( image, LookUpSessionMask(), NewestStroke(), first, false );
      strokeInProgress = true;
   }
   catch ( ... )
   {
      pressedButton = 0;
      TakeBackFailedStroke( strokesBefore, redoBefore );
      pcl::HandleCaughtException();
      return;
   }
   try
   {
      RegenerateImage( std::as_const( history )[history.Length() - 1].bounds );
   }
   catch ( ... )
   {
      // The stroke has started; only the redraw failed.
      pcl::HandleCaughtException();
   }
}

void CorvaneInterface::TakeBackFailedStroke( size_t strokesBefore, const pcl::Array<StrokeRecord>& redoBefore )
{
   strokeInProgress = false;
   redoHistory = redoBefore;
   if ( history.Length() <= strokesBefore )
      return;
   const pcl::Rect bounds = std::as_const( history )[history.Length() - 1].bounds;
   history.Remove( history.Length() - 1 );
   // The snapshot tiles hold the pixels from before the stroke under its
   // first dab; only the stroke's own area gets them back.
   pcl::ImageVariant image = SessionImage();
   snapshotTiles.Restore( image, bounds );
   snapshotTiles.ReleaseAll();
   Recovering( [&] { RegenerateImage( bounds ); } );
}

void CorvaneInterface::DynamicMouseMove( pcl::View& view, const pcl::DPoint& position, unsigned, unsigned )
{
   if ( busy || sessionView == nullptr || !( view == *sessionView ) )
      return;
   UpdateCursorRect();
   if ( offsetPending )
   {
      offsetX = position.x - cursorX;
      offsetY = position.y - cursorY;
      UpdateHistoryLabel();
   }
   else
   {
      cursorX = position.x;
      cursorY = position.y;
   }
   if ( pressedButton != 0 && strokeInProgress && !history.IsEmpty() )
      ExtendStroke();
   UpdateCursorRect();
}

void CorvaneInterface::ExtendStroke()
{
   StrokeRecord& stroke = NewestStroke();
   const pcl::Array<SequenceEntry>& points = stroke.points;
   if ( points.IsEmpty() )
      return;
   const size_t firstNew = points.Length();
   // The points whose dabs are in the image; when the move fails, the stroke
   // keeps these and no others, so that it records what the image shows.
   size_t painted = firstNew;
   pcl::Rect changed;
   try
   {
      const SequenceEntry last = points[firstNew - 1];
      const int spacing = IsTranslucent( stroke.brush ) ? 0 : stroke.brush.size / 3;
      AddStrokeSegment( Difference( PixelCoordinate( cursorX ), last.x ),
                        Difference( PixelCoordinate( cursorY ), last.y ), spacing );

      pcl::ImageVariant image = SessionImage();
      const SessionMask mask = LookUpSessionMask();
      const pcl::Rect imageRect{ 0, 0, image->Width(), image->Height() };
      for ( size_t i = firstNew; i < points.Length(); ++i )
      {
         const pcl::Rect dab = stroke.DabRect( points[i] ).Intersection( imageRect );
         if ( !dab.IsEmpty() )
         {
            tiles.Save( image, dab );
            changed = changed.IsEmpty() ? dab : changed.Union( dab );
            try
            {
               PaintStrokeDab( image, mask, stroke, points[i], IsTranslucent( stroke.brush ) );
            }
            catch ( const pcl::ProcessAborted& )
            {
               painted = i + 1;  // an abort comes once its dab is painted
               throw;
            }
         }
         painted = i + 1;
      }
   }
   catch ( ... )
   {
      if ( points.Length() > painted )
      {
         stroke.points.Remove( painted, points.Length() - painted );
         stroke.UpdateBounds();
      }
      if ( !changed.IsEmpty() )
         Recovering( [&] { RegenerateImage( changed ); } );
      throw;
   }
   if ( !changed.IsEmpty() )
      RegenerateImage( changed );
}

void CorvaneInterface::DynamicMouseRelease( pcl::View&, const pcl::DPoint&, int, unsigned, unsigned )
{
   pressedButton = 0;
   if ( sessionView == nullptr )
      return;
   if ( strokeInProgress )
   {
      strokeInProgress = false;
      UpdateSnapshot();
   }
   UpdateHistoryLabel();
}

void CorvaneInterface::AddStrokeSegment( int dx, int dy, int spacing )
{
   const int ax = std::abs( dx ), ay = std::abs( dy );
   const int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
   int x = 0, y = 0, ex = 0, ey = 0;
   if ( ax > ay )
   {
      int e = 2 * ay - ax;
      while ( x != dx )
      {
         x += sx;
         if ( e >= 0 )
         {
            y += sy;
            e += 2 * ay - 2 * ax;
         }
         else
            e += 2 * ay;
         if ( std::abs( x - ex ) >= spacing )
         {
            AddStrokePoint( x - ex, y - ey );
            ex = x;
            ey = y;
         }
      }
   }
   else
   {
      int e = 2 * ax - ay;
      while ( y != dy )
      {
         y += sy;
         if ( e < 0 )
            e += 2 * ax;
         else
         {
            x += sx;
            e += 2 * ax - 2 * ay;
         }
         if ( std::abs( y - ey ) >= spacing )
         {
            AddStrokePoint( x - ex, y - ey );
            ex = x;
            ey = y;
         }
      }
   }
}

void CorvaneInterface::AddStrokePoint( int dx, int dy )
{
   StrokeRecord& stroke = NewestStroke();
   const SequenceEntry last = std::as_const( stroke.points )[stroke.points.Length() - 1];
   SequenceEntry point = last;
   point.x = int32_t( int64_t( last.x ) + dx );
   point.y = int32_t( int64_t( last.y ) + dy );
   stroke.points.Add( point );
   stroke.bounds = stroke.bounds.Union( stroke.DabRect( point ) );
}

StrokeRecord& CorvaneInterface::NewestStroke()
{
   return history[history.Length() - 1];
}

void CorvaneInterface::RegenerateImage( const pcl::Rect& rect )
{
   sessionView->Window().RegenerateImageRect( rect.x0, rect.y0, rect.x1, rect.y1 );
}
