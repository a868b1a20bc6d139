#pragma once

#include "interface/StrokeRecord.h"
#include "interface/StrokeTiles.h"
#include "interface/TileCache.h"
#include "module/BrushRecords.h"
#include "platform/Array.h"
#include "platform/ImageVariant.h"
#include "platform/ProcessInterface.h"
#include "platform/View.h"

#include <cstdint>
#include <exception>
#include <span>
#include <vector>

class CorvaneInstance;

namespace pcl
{
class NumericControl;
class ToolButton;
} // namespace pcl

// The interactive interface of the Corvane process. In the host's dynamic
// mode it paints strokes on one main view, the session view, keeps them in a
// history with undo and redo, and hands them over as process instances.
//
// The session keeps no whole-image copies. The image as it was before the
// session is the image with the saved tiles of `tiles` written back; the
// snapshot (the image after the last finished stroke, which translucent dabs
// blend from) is the image with the saved tiles of `snapshotTiles` written
// back, those tiles holding what the current stroke has painted over. Both
// grow with the painted area only.
class CorvaneInterface : public pcl::ProcessInterface
{
public:
   // Attaches to the module object and, as its last step, records itself in
   // TheCorvaneInterface.
   CorvaneInterface();

   // Deletes the session view's handle without ending the session (no
   // dynamic target is removed, nothing is undone) and the controls panel.
   ~CorvaneInterface() override;

   pcl::IsoString Id() const override;
   pcl::MetaProcess* Process() const override;
   pcl::IsoString IconImageSVG() const override;
   pcl::InterfaceFeatures Features() const override;

   void Execute() override;
   void Cancel() override;
   void ResetInstance() override;
   bool Launch( const pcl::MetaProcess& process, const pcl::ProcessImplementation* instance, bool& dynamic,
                unsigned& flags ) override;

   // Instances (Instances.cpp).
   pcl::ProcessImplementation* NewProcess() const override;
   bool RequiresInstanceValidation() const override { return true; }
   bool ValidateProcess( const pcl::ProcessImplementation& instance, pcl::String& whyNot ) const override;
   bool ImportProcess( const pcl::ProcessImplementation& instance ) override;

   // Fills the instance with the history's strokes, the session view's size
   // and the cursor colours.
   void GenerateInstance( CorvaneInstance& instance ) const;

   // The live execution of the commit's instance on the session view: the
   // painted pixels, which the commit exchanged into the tiles, go back into
   // the image. Throws pcl::Error, changing nothing, for any other view or
   // when no commit runs.
   void RestoreCommittedPainting( const pcl::View& view );

   bool IsDynamicInterface() const override { return true; }
   void ExitDynamicMode() override;

   // Mouse events on image views: strokes (StrokeRecording.cpp).
   void DynamicMousePress( pcl::View& view, const pcl::DPoint& position, int button, unsigned buttons,
                           unsigned modifiers ) override;
   void DynamicMouseMove( pcl::View& view, const pcl::DPoint& position, unsigned buttons,
                          unsigned modifiers ) override;
   void DynamicMouseRelease( pcl::View& view, const pcl::DPoint& position, int button, unsigned buttons,
                             unsigned modifiers ) override;

   // The brush cursor and the history's shortcuts (BrushCursor.cpp).
   void DynamicMouseEnter( pcl::View& view ) override;
   void DynamicMouseLeave( pcl::View& view ) override;
   bool DynamicKeyPress( pcl::View& view, int key, unsigned modifiers ) override;
   bool RequiresDynamicUpdate( const pcl::View& view, const pcl::DRect& rect ) const override;
   void DynamicPaint( const pcl::View& view, pcl::VectorGraphics& graphics, const pcl::DRect& rect ) const override;

   // Asks the host to repaint the cursor's circle (its box widened by half a
   // pen width); nothing without a session or while the pointer is outside.
   void UpdateCursorRect();

   bool WantsMaskNotifications() const override { return true; }
   void MaskUpdated( const pcl::View& view ) override;
   void MaskEnabled( const pcl::View& view ) override;
   void MaskDisabled( const pcl::View& view ) override;

   // The interface keeps no settings.
   void SaveSettings() const override {}
   void LoadSettings() override {}

   // --- The painting session (PaintingSession.cpp) ---------------------------

   // Ends any session and begins one on a main view: it and the main view of
   // its window's mask window become dynamic targets, and an empty tile grid
   // is laid over its image.
   void BeginSession( const pcl::View& view );

   // Takes the session's copies of the view's image: the snapshot starts equal
   // to the image (no tile of it saved).
   void TakeSnapshots( const pcl::View& view );

   // Removes the dynamic targets this session added, forgets the session view
   // and resets the session's state, strokes and tiles. Safe without a session.
   void EndSession();

   // Tells the host that the session view's image changed; the snapshot then
   // equals the image.
   void UpdateSnapshot();

   // The tile cache of the session view's image (rectangles in image pixels,
   // corners in either order).
   void SaveTiles( const pcl::Rect& rect );
   void RestoreTiles( const pcl::Rect& rect );
   void RestoreSessionTiles();
   void SwapSessionTiles();

   // --- Strokes (StrokeRecording.cpp) ----------------------------------------

   // Adds the points of a line walk from the newest stroke's last point by
   // (dx, dy), one whenever the distance along the major axis from the point
   // added before reaches spacing.
   void AddStrokeSegment( int dx, int dy, int spacing );
   // Adds the point (dx, dy) from the newest stroke's last point.
   void AddStrokePoint( int dx, int dy );

   // --- The stroke history (StrokeHistory.cpp) -------------------------------

   // Paints the strokes [first, last) of history again, each from the image as
   // it was before it.
   void ReplayStrokes( size_t first, size_t last );
   // Takes the newest stroke out of the image (to the redo list).
   void Undo();
   // Puts every saved tile back (the image is as before the session) and
   // moves the strokes to the redo list, newest first.
   void UndoAll();
   // Paints the last undone stroke again.
   void Redo();
   // Brings back every undone stroke, in the order repeated redos would.
   void RedoAll();
   // Undoes the newest stroke and forgets it.
   void DeleteLastStroke();
   // The union of the strokes' bounds; (0, 0, 0, 0) without strokes.
   pcl::Rect HistoryBounds() const;

   // --- The controls panel (ControlsPanel.cpp) -------------------------------

   struct GUIData;

   // Brings the controls panel up to date with the brush and the session;
   // nothing before the panel exists.
   void UpdateControls();
   void UpdateHistoryLabel();

   // Handlers of the panel's controls.
   void OnBrushSizeUpdated( pcl::NumericControl& sender, double value );
   void OnBrushValueUpdated( pcl::NumericControl& sender, double value );
   void OnSwatchPress( pcl::Control& sender, const pcl::Point& position, int button, unsigned buttons,
                       unsigned modifiers );
   void OnSwatchPaint( pcl::Control& sender, const pcl::Rect& updateRect );
   void OnHistoryButtonClick( pcl::ToolButton& sender, bool checked );

   // --- State ------------------------------------------------------------------

   pcl::View* sessionView = nullptr;  // owned; null when there is no session
   BrushSettings brush;
   double offsetX = 0;
   double offsetY = 0;
   double cursorX = 0;
   double cursorY = 0;
   bool offsetPending = false;
   bool busy = false;
   bool mouseInside = false;
   uint8_t pressedButton = 0;
   bool strokeInProgress = false;
   uint32_t cursorColor = 0xFFE0E0E0u;
   uint32_t cursorColor2 = 0xFFE0E0E0u;
   TileCache tiles;          // pixels from before the session's first stroke
   TileCache snapshotTiles;  // pixels from before the current stroke
   pcl::Array<StrokeRecord> history;
   pcl::Array<StrokeRecord> redoHistory;
   GUIData* GUI = nullptr;

   // The private state, read only: whether the session is stale, the tiles an
   // operation keeps aside while it paints (empty between operations), and
   // whether a running commit has put its painting back.
   bool StrokesStale() const { return m_strokesStale; }
   const TileCache& BackupTiles() const { return m_backupTiles; }
   bool CommittedPaintingRestored() const { return m_committedPaintingRestored; }
   // The pixels each stroke of history covered before it was painted, which
   // Undo and Delete put back; a budget bounds them (tests and benchmarks set
   // smaller ones).
   const StrokeTiles& KeptStrokeTiles() const { return m_strokeTiles; }
   void SetKeptStrokeTilesBudget( size_t bytes ) { m_strokeTiles.SetBudget( bytes ); }

private:
   // The mask every dab of the session is painted under.
   struct SessionMask
   {
      pcl::ImageVariant image;  // no image: no mask
      bool inverted = false;
   };

   // The session view's image, as the session took it when it began; the
   // session must exist.
   pcl::ImageVariant SessionImage() const;
   bool IsSessionView( const pcl::View& view ) const;
   pcl::DPoint CursorCentre() const;

   // Painting (StrokePainting.cpp).
   static bool IsTranslucent( const BrushSettings& brush );
   SessionMask LookUpSessionMask() const;
   // Keeps in snapshotTiles the image's pixels under the dab's kernel, so the
   // snapshot survives the dab.
   void KeepSnapshotUnder( const pcl::ImageVariant& image, const BrushSettings& brush, const SequenceEntry& point );
   // Paints one dab of the stroke on the image, from the snapshot or from the
   // image itself.
   void PaintStrokeDab( pcl::ImageVariant& image, const SessionMask& mask, const StrokeRecord& stroke,
                        const SequenceEntry& point, bool fromSnapshot );

   // Recording (StrokeRecording.cpp).
   void StartStroke( const pcl::DPoint& position );
   void ExtendStroke();
   // What a stroke's start changes besides the image and the new stroke: the
   // number of strokes before it, the redo list it empties, and the offset
   // and cursor it takes from the press.
   struct StrokeStartState
   {
      size_t strokes, keptStrokes;
      pcl::Array<StrokeRecord> redoHistory;
      double offsetX, offsetY, cursorX, cursorY;
      bool offsetPending;
   };
   // Removes a stroke whose start failed, gives its area back its pixels
   // from before it and gives back what the start changed.
   void TakeBackFailedStroke( const StrokeStartState& before );
   StrokeRecord& NewestStroke();
   void RegenerateImage( const pcl::Rect& rect );

   // Instances (Instances.cpp).
   void ReadStrokes( const CorvaneInstance& instance );
   bool Confirm( const char* question ) const;
   // Gives a session whose commit did not complete its painted image, strokes
   // and dynamic targets back; never throws over the commit's own failure.
   void ResumeAfterFailedCommit( const pcl::Array<StrokeRecord>& strokes, const pcl::Array<StrokeRecord>& undone,
                                 bool wasInside );

   // What an import replaces, given back when it fails.
   struct ImportedState
   {
      BrushSettings brush;
      double offsetX, offsetY, cursorX, cursorY;
      bool offsetPending, mouseInside;
      uint8_t pressedButton;
      bool strokeInProgress;
      uint32_t cursorColor, cursorColor2;
      pcl::Array<StrokeRecord> history, redoHistory;
   };
   ImportedState KeepImportedState() const;
   void GiveBackImportedState( const ImportedState& state );

   // The session (PaintingSession.cpp).
   // Removes the session view and its mask's main view from the dynamic
   // targets.
   void RemoveSessionTargets();
   // Makes the main view of the session window's current mask the dynamic
   // target in place of the one before.
   void FollowWindowMask();

   // History (StrokeHistory.cpp).
   using Strokes = std::span<const StrokeRecord>;
   static Strokes AllOf( const pcl::Array<StrokeRecord>& strokes ) { return { strokes.Begin(), strokes.Length() }; }
   // keep, when given, gets the pixels each stroke covers from before it, a
   // stroke of its own for each stroke painted.
   void ReplayStrokes( const pcl::Array<StrokeRecord>& strokes, size_t first, size_t last,
                       StrokeTiles* keep = nullptr );
   // Whether m_strokeTiles counts exactly the strokes of history, which the
   // image shows as painted under the window's mask.
   bool StrokeTilesInStep() const;
   // Whether, besides, the strokes set aside in m_strokeTiles are those of
   // redoHistory, each over the image its undo left.
   bool AsideTilesInStep() const;
   // Kept tiles over the session image that count strokes keeping none.
   StrokeTiles StrokesWithoutTiles( size_t count ) const;
   // Keeps aside, in m_backupTiles, the pixels of the areas that the painted
   // strokes (those the image shows) have changed.
   void KeepPaintedPixels( const std::vector<pcl::Rect>& areas, Strokes painted );
   // Paints the strokes of strokes listed in order (indices) into the areas
   // of the session image, each area first given back the image before the
   // session when fromSessionStart, all or nothing: when the painting fails,
   // the areas get back their pixels and the exception passes on. painted
   // are the strokes the image shows before.
   void RepaintStrokes( const pcl::Array<StrokeRecord>& strokes, const std::vector<size_t>& order,
                        const std::vector<pcl::Rect>& areas, bool fromSessionStart,
                        Strokes painted, StrokeTiles* keep = nullptr );
   // Paints every stroke of strokes again from the image before the session,
   // all or nothing; the strokes then follow the window's current mask, and
   // keep no tiles.
   void RepaintAll( const pcl::Array<StrokeRecord>& strokes, Strokes painted );
   // Paints the strokes of strokes from firstBack on over the image (all of
   // them again when the session is stale), all or nothing. fromAside: the
   // one stroke brought back is the next of redoHistory, whose tiles set
   // aside it takes back, and the strokes aside are in step.
   void BringBack( const pcl::Array<StrokeRecord>& strokes, size_t firstBack, bool fromAside = false );
   // Undo, and Delete when the stroke is not kept for a redo.
   void TakeBackNewestStroke( bool redoable );
   // The newest stroke of history, about to be taken back, leaves the kept
   // tiles: set aside for its redo, or dropped with every stroke aside.
   void LeaveNewestStrokeTiles( bool setAside ) noexcept;
   // Ends a drag in progress: further moves paint nothing until the next press.
   void EndDrag();
   // Paints the strokes of history again from the image before the session,
   // under the window's current mask.
   void RerenderHistory();

   // Steps that must all be tried: the first failure passes on once they
   // have run.
   class FirstFailure
   {
   public:
      template <class Step>
      void Run( Step&& step ) noexcept
      {
         try
         {
            step();
         }
         catch ( ... )
         {
            if ( !m_failure )
               m_failure = std::current_exception();
         }
      }
      void PassOn() const
      {
         if ( m_failure )
            std::rethrow_exception( m_failure );
      }

   private:
      std::exception_ptr m_failure;
   };

   // A step of the recovery from a failure, which is the failure reported: a
   // failure of the step itself is dropped.
   template <class Step>
   static void Recovering( Step&& step ) noexcept
   {
      try
      {
         step();
      }
      catch ( ... )
      {
      }
   }

   // The session view's image, taken when the session began: the host keeps
   // it while the view is a dynamic target, and putting the tiles back needs
   // no call of the host.
   pcl::ImageVariant m_sessionImage;

   // The main view of the mask window that the session made a dynamic
   // target (the session window's mask as the session last heard of it), so
   // that exactly that one is removed when the session ends.
   pcl::View m_sessionMaskView;

   // Pixels of the session image an operation keeps aside while it paints,
   // to give them back when it fails; the commit's painted blocks while it
   // runs.
   TileCache m_backupTiles;

   // The window's mask changed and the strokes in the image are not painted
   // under it yet.
   bool m_strokesStale = false;

   // Set once the live execution of a commit has put the painting back.
   bool m_committedPaintingRestored = false;

   // For each stroke of history, the pixels it covered before it was painted.
   StrokeTiles m_strokeTiles;

   // Reused by the dabs that read the snapshot: its pixels under the dab.
   pcl::ImageVariant m_snapshotWindow;
};

// Reverses the records [first, last) in place.
void ReverseStrokeRecords( pcl::Array<StrokeRecord>& strokes, size_t first, size_t last );

// The module's one interface object; null until its constructor completes,
// never reset afterwards.
extern CorvaneInterface* TheCorvaneInterface;
