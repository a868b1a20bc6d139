// Instances of the interface: the history generated as an instance, an
// instance imported as the history of a session, and the commit, which hands
// the session's painting to the host as the execution of a generated
// instance.

#include "interface/CorvaneInterface.h"

#include "module/CorvaneInstance.h"
#include "module/CorvaneProcess.h"
#include "platform/Error.h"
#include "platform/ImageWindow.h"
#include "platform/MessageBox.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace
{

const char* notCorvane = "Not a Corvane instance.";
const char* noActiveWindow = "An active image window is required to apply a Corvane process instance.";
const char* resetQuestion = "<p><b>Existing Corvane strokes will be lost</b></p>"
                            "<p>This cannot be undone. Reset current Corvane session?</p>";
const char* commitDeclined = "The Corvane painting could not be committed: its image did not accept the instance.";

// Rounded to the nearest integer, ties to even, held inside the int32 range
// (NaN counts as 0).
int32_t RoundedInt32( double value )
{
   if ( std::isnan( value ) )
      return 0;
   return int32_t( std::clamp( std::nearbyint( value ), double( INT32_MIN ), double( INT32_MAX ) ) );
}

// The number of sequence rows of each of the strokes; rows of no stroke are
// not counted.
std::vector<size_t> RowsOfEachStroke( const pcl::Array<SequenceEntry>& sequence, size_t strokes )
{
   std::vector<size_t> rows( strokes, 0 );
   for ( const SequenceEntry& row : sequence )
      if ( row.actionIndex < strokes )
         ++rows[row.actionIndex];
   return rows;
}

bool IsDegenerate( const pcl::Rect& rect )
{
   return rect.x0 == rect.x1 || rect.y0 == rect.y1;
}

} // namespace

void CorvaneInterface::GenerateInstance( CorvaneInstance& instance ) const
{
   instance.actions.Clear();
   instance.sequence.Clear();
   instance.referenceWidth = instance.referenceHeight = 0;
   if ( sessionView != nullptr )
   {
      const pcl::Array<StrokeRecord>& strokes = history;
      for ( size_t k = 0; k < strokes.Length(); ++k )
      {
         const StrokeRecord& stroke = strokes[k];
         BrushAction action;
         if ( !stroke.points.IsEmpty() )
         {
            // A stroke without points (an imported brush row no dab used)
            // keeps the anchors (0, 0).
            action.anchorX = int32_t( int64_t( stroke.points[0].x ) - stroke.offsetX );
            action.anchorY = int32_t( int64_t( stroke.points[0].y ) - stroke.offsetY );
         }
         action.settings = stroke.brush;
         instance.actions.Add( action );
         for ( const SequenceEntry& point : stroke.points )
            instance.sequence.Add( SequenceEntry{ uint32_t( k ), point.x, point.y } );
      }
      sessionView->GetSize( instance.referenceWidth, instance.referenceHeight );
   }
   instance.cursorColor = cursorColor;
   instance.secondCursorColor = cursorColor2;
}

pcl::ProcessImplementation* CorvaneInterface::NewProcess() const
{
   auto instance = std::make_unique<CorvaneInstance>( TheCorvaneProcess );
   GenerateInstance( *instance );
   return instance.release();
}

bool CorvaneInterface::ValidateProcess( const pcl::ProcessImplementation& instance, pcl::String& whyNot ) const
{
   if ( dynamic_cast<const CorvaneInstance*>( &instance ) != nullptr )
      return true;
   whyNot = notCorvane;
   return false;
}

bool CorvaneInterface::ImportProcess( const pcl::ProcessImplementation& process )
{
   const auto* instance = dynamic_cast<const CorvaneInstance*>( &process );
   if ( instance == nullptr )
      throw pcl::Error( notCorvane );

   pcl::Rect oldRegion;
   if ( sessionView == nullptr )
   {
      const pcl::ImageWindow window = pcl::ImageWindow::ActiveWindow();
      if ( window.IsNull() )
         throw pcl::Error( noActiveWindow );
      BeginSession( window.MainView() );
      TakeSnapshots( window.MainView() );
   }
   else
   {
      if ( !history.IsEmpty() && !Confirm( resetQuestion ) )
         return false;
      oldRegion = HistoryBounds();
      RestoreSessionTiles();
      offsetX = offsetY = cursorX = cursorY = 0;
      offsetPending = busy = mouseInside = strokeInProgress = false;
      pressedButton = 0;
      history.Clear();
      redoHistory.Clear();
      snapshotTiles.ReleaseAll();
   }

   try
   {
      ReadStrokes( *instance );
   }
   catch ( ... )
   {
      EndSession();
      UpdateControls();
      throw;
   }

   pcl::Rect region = oldRegion;
   if ( !history.IsEmpty() )
   {
      ReplayStrokes( 0, history.Length() );
      region = IsDegenerate( oldRegion ) ? HistoryBounds() : HistoryBounds().Union( oldRegion );
   }
   const pcl::ImageWindow window = sessionView->Window();
   if ( window.CurrentView() == *sessionView )
   {
      if ( !IsDegenerate( region ) )
         RegenerateImage( region );
   }
   else
      window.SelectView( *sessionView );
   if ( !IsDegenerate( region ) )
      UpdateSnapshot();
   UpdateControls();
   return true;
}

void CorvaneInterface::ReadStrokes( const CorvaneInstance& instance )
{
   int width, height;
   sessionView->GetSize( width, height );
   const double sx = instance.referenceWidth > 0 ? double( width ) / instance.referenceWidth : 1.0;
   const double sy = instance.referenceHeight > 0 ? double( height ) / instance.referenceHeight : 1.0;

   // Into the empty history, in time linear in the rows: the sequence rows
   // are counted by stroke, so that the strokes and each stroke's points are
   // allocated once, then each row goes to its stroke in one pass, in table
   // order. A row of no stroke is passed over.
   const pcl::Array<BrushAction>& actions = instance.actions;
   const pcl::Array<SequenceEntry>& sequence = instance.sequence;
   const std::vector<size_t> rowsOfStroke = RowsOfEachStroke( sequence, actions.Length() );
   history.Insert( 0, StrokeRecord(), actions.Length() );
   std::vector<SequenceEntry*> nextPoint( actions.Length() );
   for ( size_t i = 0; i < actions.Length(); ++i )
   {
      StrokeRecord& stroke = history[i];
      stroke.brush = actions[i].settings;
      stroke.brush.size = RoundedInt32( std::max( sx, sy ) * stroke.brush.size );
      stroke.points.Insert( 0, SequenceEntry(), rowsOfStroke[i] );
      nextPoint[i] = stroke.points.Begin();
   }
   for ( const SequenceEntry& row : sequence )
   {
      if ( row.actionIndex >= actions.Length() )
         continue;
      SequenceEntry*& next = nextPoint[row.actionIndex];
      if ( next == std::as_const( history )[row.actionIndex].points.Begin() )
      {
         const BrushAction& action = actions[row.actionIndex];
         StrokeRecord& stroke = history[row.actionIndex];
         stroke.offsetX = RoundedInt32( row.x * sx - action.anchorX * sx );
         stroke.offsetY = RoundedInt32( row.y * sy - action.anchorY * sy );
      }
      *next++ = SequenceEntry{ row.actionIndex, RoundedInt32( row.x * sx ), RoundedInt32( row.y * sy ) };
   }
   for ( StrokeRecord& stroke : history )
      stroke.UpdateBounds();
   if ( !history.IsEmpty() )
   {
      const StrokeRecord& last = std::as_const( history )[history.Length() - 1];
      brush = last.brush;
      offsetX = last.offsetX;
      offsetY = last.offsetY;
      offsetPending = true;
   }
   cursorColor = instance.cursorColor;
   cursorColor2 = instance.secondCursorColor;
}

void CorvaneInterface::ResetInstance()
{
   const CorvaneInstance empty( TheCorvaneProcess );
   ImportProcess( empty );
}

bool CorvaneInterface::Confirm( const char* question ) const
{
   const pcl::MessageBox box( question, "", pcl::StdIcon::Warning, pcl::StdButton::No, pcl::StdButton::Yes,
                              pcl::StdButton::NoButton, 0, -1 );
   return box.Execute() == pcl::StdButton::Yes;
}

void CorvaneInterface::Execute()
{
   if ( sessionView == nullptr )
      return;
   busy = true;
   SwapSessionTiles();
   CorvaneInstance instance( TheCorvaneProcess );
   GenerateInstance( instance );
   instance.live = true;

   // What a commit that does not complete gives back.
   const pcl::Array<StrokeRecord> strokes = history;
   const pcl::Array<StrokeRecord> undone = redoHistory;
   const pcl::View maskView = m_sessionMaskView;
   const bool wasInside = mouseInside;

   const pcl::ImageWindow window = sessionView->Window();
   RemoveSessionTargets();
   UpdateCursorRect();
   mouseInside = false;
   history.Clear();
   redoHistory.Clear();
   m_committedPaintingRestored = false;
   try
   {
      window.BringToFront();
      window.SelectView( *sessionView );
      if ( !instance.LaunchOn( window ) )
         throw pcl::Error( commitDeclined );
   }
   catch ( ... )
   {
      ResumeAfterFailedCommit( strokes, undone, maskView, wasInside );
      throw;
   }
   EndSession();
   UpdateControls();
}

void CorvaneInterface::RestoreCommittedPainting( const pcl::View& view )
{
   if ( sessionView == nullptr || !busy || !( view == *sessionView ) )
      throw pcl::Error( "A committed Corvane painting can only be executed on the image it was painted on, "
                        "while its commit runs." );
   SwapSessionTiles();
   m_committedPaintingRestored = true;
}

void CorvaneInterface::RemoveSessionTargets()
{
   if ( !m_sessionMaskView.IsNull() )
      m_sessionMaskView.RemoveFromDynamicTargets();
   sessionView->RemoveFromDynamicTargets();
}

void CorvaneInterface::ResumeAfterFailedCommit( const pcl::Array<StrokeRecord>& strokes,
                                                const pcl::Array<StrokeRecord>& undone, const pcl::View& maskView,
                                                bool wasInside )
{
   history = strokes;
   redoHistory = undone;
   pcl::ImageVariant image = SessionImage();
   if ( m_committedPaintingRestored )
   {
      // The tiles hold the unpainted pixels again, the image whatever the host
      // left: start from the unpainted image and paint the strokes anew.
      tiles.CopyAllTo( image );
      snapshotTiles.ReleaseAll();
      ReplayStrokes( 0, history.Length() );
   }
   else
      SwapSessionTiles();
   m_committedPaintingRestored = false;
   sessionView->AddToDynamicTargets();
   m_sessionMaskView = maskView;
   if ( !m_sessionMaskView.IsNull() )
      m_sessionMaskView.AddToDynamicTargets();
   mouseInside = wasInside;
   busy = false;
   sessionView->Window().RegenerateViewport();
   UpdateControls();
   UpdateCursorRect();
}
