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

// |value|, which for INT32_MIN does not fit an int.
uint64_t Magnitude( int value )
{
   return uint64_t( std::abs( int64_t( value ) ) );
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
   const StrokeStartState before{ history.Length(), m_strokeTiles.Count(), redoHistory, offsetX,
                                  offsetY,          cursorX,              cursorY,     offsetPending };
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
      const bool keepPixels = StrokeTilesInStep();
      if ( keepPixels )
         m_strokeTiles.Open();
      history.Add( stroke );
      redoHistory.Clear();
      pcl::ImageVariant image = SessionImage();
      if ( keepPixels )
         m_strokeTiles.Save( image, stroke.bounds );  // before the session's tiles, which lend it what they lack
      SaveTiles( stroke.bounds );
      KeepSnapshotUnder( image, stroke.brush, first );  // what a failed start gives back
      PaintStrokeDab( image, LookUpSessionMask(), NewestStroke(), first, false );
      strokeInProgress = true;
      m_strokeTiles.ClearAside();  // the strokes to redo are gone
   }
   catch ( ... )
   {
      pressedButton = 0;
      TakeBackFailedStroke( before );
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

void CorvaneInterface::TakeBackFailedStroke( const StrokeStartState& before )
{
   strokeInProgress = false;
   redoHistory = before.redoHistory;
   offsetX = before.offsetX;
   offsetY = before.offsetY;
   cursorX = before.cursorX;
   cursorY = before.cursorY;
   offsetPending = before.offsetPending;
   m_strokeTiles.DropFrom( before.keptStrokes );
   if ( history.Length() <= before.strokes )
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
      const bool keepPixels = StrokeTilesInStep();
      for ( size_t i = firstNew; i < points.Length(); ++i )
      {
         const pcl::Rect dab = stroke.DabRect( points[i] ).Intersection( imageRect );
         if ( !dab.IsEmpty() )
         {
            if ( keepPixels )
               m_strokeTiles.Save( image, dab );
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

// The points of the line walk of Bresenham from (0, 0) to (dx, dy): step by
// step along the major axis (x when |dx| > |dy|, else y), the minor axis
// following whenever the error term is not negative, a point emitted every
// spacing steps. After k major steps the walk has taken
// ⌊(2·minor·k + major) / (2·major)⌋ minor steps, so each emitted point is
// computed at once: the cost follows the points, not the distance. The
// arithmetic is unsigned 64-bit, which no int32 input overflows.
void CorvaneInterface::AddStrokeSegment( int dx, int dy, int spacing )
{
   const uint64_t ax = Magnitude( dx ), ay = Magnitude( dy );
   const bool xMajor = ax > ay;
   const uint64_t major = xMajor ? ax : ay, minor = xMajor ? ay : ax;
   const int64_t majorSign = ( xMajor ? dx : dy ) < 0 ? -1 : 1, minorSign = ( xMajor ? dy : dx ) < 0 ? -1 : 1;
   const uint64_t step = uint64_t( std::max( spacing, 1 ) );
   int64_t lastMajor = 0, lastMinor = 0;
   for ( uint64_t k = step; k <= major; k += step )
   {
      const int64_t atMajor = majorSign * int64_t( k );
      const int64_t atMinor = minorSign * int64_t( ( 2 * minor * k + major ) / ( 2 * major ) );
      const int alongMajor = int( atMajor - lastMajor ), alongMinor = int( atMinor - lastMinor );
      if ( xMajor )
         AddStrokePoint( alongMajor, alongMinor );
      else
         AddStrokePoint( alongMinor, alongMajor );
      lastMajor = atMajor;
      lastMinor = atMinor;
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
