// Instances of the interface: the history generated as an instance, an
// instance imported as the history of a session, and the commit, which hands
// the session's painting to the host as the execution of a generated
// instance.

#include "interface/CorvaneInterface.h"

#include "module/CorvaneInstance.h"
#include "module/CorvaneProcess.h"
#include "platform/Error.h"
#include "platform/ExceptionReport.h"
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
const char* staleCommit = "The Corvane painting could not be committed: its strokes could not be painted again "
                          "under the image's current mask.";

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

   const bool newSession = sessionView == nullptr;
   if ( newSession )
   {
      const pcl::ImageWindow window = pcl::ImageWindow::ActiveWindow();
      if ( window.IsNull() )
         throw pcl::Error( noActiveWindow );
      BeginSession( window.MainView() );
      TakeSnapshots( window.MainView() );
   }
   else if ( !history.IsEmpty() && !Confirm( resetQuestion ) )
      return false;

   // The import replaces the session's strokes and state; a failure gives
   // them back (or ends the session the import began), with the image.
   const ImportedState before = KeepImportedState();
   const pcl::Rect oldRegion = HistoryBounds();
   offsetX = offsetY = cursorX = cursorY = 0;
   offsetPending = busy = mouseInside = strokeInProgress = false;
   pressedButton = 0;
   history.Clear();
   redoHistory.Clear();
   try
   {
      ReadStrokes( *instance );
      if ( history.IsEmpty() )
         RestoreSessionTiles();
      else
         RepaintAll( history, AllOf( before.history ) );
      snapshotTiles.ReleaseAll();
      m_strokesStale = false;
   }
   catch ( ... )
   {
      GiveBackImportedState( before );
      if ( newSession )
         Recovering( [&] { EndSession(); } );
      Recovering( [&] { UpdateControls(); } );
      throw;
   }

   pcl::Rect region = oldRegion;
   if ( !history.IsEmpty() )
      region = IsDegenerate( oldRegion ) ? HistoryBounds() : HistoryBounds().Union( oldRegion );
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

CorvaneInterface::ImportedState CorvaneInterface::KeepImportedState() const
{
   return { brush, offsetX, offsetY, cursorX, cursorY, offsetPending, mouseInside, pressedButton, strokeInProgress,
            cursorColor, cursorColor2, history, redoHistory };
}

void CorvaneInterface::GiveBackImportedState( const ImportedState& state )
{
   brush = state.brush;
   offsetX = state.offsetX;
   offsetY = state.offsetY;
   cursorX = state.cursorX;
   cursorY = state.cursorY;
   offsetPending = state.offsetPending;
   mouseInside = state.mouseInside;
   pressedButton = state.pressedButton;
   strokeInProgress = state.strokeInProgress;
   cursorColor = state.cursorColor;
   cursorColor2 = state.cursorColor2;
   history = state.history;
   redoHistory = state.redoHistory;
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
   EndDrag();
   if ( m_strokesStale )
   {
      try
      {
         RepaintAll( history, AllOf( history ) );
      }
      catch ( const pcl::ProcessAborted& )
      {
         throw;
      }
      catch ( const pcl::FatalError& )
      {
         throw;
      }
      catch ( ... )
      {
         throw pcl::Error( staleCommit );
      }
   }

   // Everything the commit needs is made before anything changes: the
   // instance, and a copy of the painted blocks, which the live execution
   // puts back and a commit that does not complete gives back.
   CorvaneInstance instance( TheCorvaneProcess );
   GenerateInstance( instance );
   instance.live = true;
   const pcl::ImageWindow window = sessionView->Window();
   pcl::ImageVariant image = SessionImage();
   KeepPaintedPixels( { { 0, 0, image->Width(), image->Height() } }, AllOf( history ) );

   // From here on every failure resumes the session.
   busy = true;
   tiles.CopyAllTo( image );  // the image before the session
   m_committedPaintingRestored = false;
   const pcl::Array<StrokeRecord> strokes = std::move( history );
   const pcl::Array<StrokeRecord> undone = std::move( redoHistory );
   const bool wasInside = mouseInside;
   try
   {
      RemoveSessionTargets();
      UpdateCursorRect();
      mouseInside = false;
      window.BringToFront();
      window.SelectView( *sessionView );
      if ( !instance.LaunchOn( window ) || !m_committedPaintingRestored )
         throw pcl::Error( commitDeclined );
   }
   catch ( ... )
   {
      ResumeAfterFailedCommit( strokes, undone, wasInside );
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
   if ( m_committedPaintingRestored )
      throw pcl::Error( "A committed Corvane painting can only be executed once." );
   pcl::ImageVariant image = SessionImage();
   m_backupTiles.CopyAllTo( image );
   m_committedPaintingRestored = true;
}

void CorvaneInterface::ResumeAfterFailedCommit( const pcl::Array<StrokeRecord>& strokes,
                                                const pcl::Array<StrokeRecord>& undone, bool wasInside )
{
   history = strokes;
   redoHistory = undone;
   mouseInside = wasInside;
   busy = false;
   m_committedPaintingRestored = false;
   // Whatever the host left in the image, the painting goes back: the image
   // before the session, then the painted blocks over it. Should even that
   // fail, the strokes are painted again by the next history operation.
   m_strokesStale = true;
   Recovering( [&] {
      pcl::ImageVariant image = SessionImage();
      tiles.CopyAllTo( image );
      m_backupTiles.CopyAllTo( image );
      m_strokesStale = false;
   } );
   m_backupTiles.ReleaseAll();
   Recovering( [&] {
      sessionView->AddToDynamicTargets();
      if ( !m_sessionMaskView.IsNull() )
         m_sessionMaskView.AddToDynamicTargets();
   } );
   Recovering( [&] {
      sessionView->Window().RegenerateViewport();
      UpdateControls();
      UpdateCursorRect();
   } );
}
