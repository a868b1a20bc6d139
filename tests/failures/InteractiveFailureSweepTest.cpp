// Every interactive operation when one of its fallible steps fails: the n-th
// read of an image, the n-th read of an image's size, the n-th allocation,
// the n-th dab (aborted by the user once it is painted), the n-th addition
// to or removal from the host's dynamic targets, for n = 1, 2, ... until the
// operation completes (past the first steps a sample, where the steps repeat
// those of a loop over dabs; every allocation where they do not). After each
// failure the operation has either completed or left the session as it was,
// with its error reported; the tile caches keep what they must; a stroke
// painted next, then leaving dynamic mode gives back the image as it was
// before the session, or a commit gives the replay of the session's new
// instance. Its own program, because it replaces the global allocation
// functions.

#include "allocation/FailingAllocator.h"
#include "interface/CorvaneInterface.h"
#include "module/CorvaneInstance.h"
#include "module/CorvaneProcess.h"
#include "platform/Error.h"
#include "platform/StatusMonitor.h"
#include "support/InteractiveTestHost.h"
#include "support/ModuleFixture.h"
#include "support/TestImages.h"
#include "support/UncountedAllocations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace test
{
namespace
{

constexpr int imageWidth = 150;  // two tile columns
constexpr int imageHeight = 100;

// A sample type and colour model to sweep, with or without a mask.
struct Setting
{
   const char* name;
   pcl::ImageVariant ( *makeImage )();
   bool masked;
};

template <class P, pcl::ColorSpace colorSpace, uint32_t state>
pcl::ImageVariant Noise()
{
   return pcl::ImageVariant::Owning( NoiseImage<P>( imageWidth, imageHeight, colorSpace, 0, state ) );
}

const Setting settings[] = {
   { "float", Noise<pcl::FloatPixelTraits, pcl::ColorSpace::Gray, 5>, false },
   { "16-bit", Noise<pcl::UInt16PixelTraits, pcl::ColorSpace::Gray, 6>, false },
   { "RGB with a mask", Noise<pcl::FloatPixelTraits, pcl::ColorSpace::RGB, 7>, true },
   { "8-bit RGB with a mask", Noise<pcl::UInt8PixelTraits, pcl::ColorSpace::RGB, 10>, true },
   { "32-bit unsigned with a mask", Noise<pcl::UInt32PixelTraits, pcl::ColorSpace::Gray, 11>, true },
   { "64-bit float", Noise<pcl::DoublePixelTraits, pcl::ColorSpace::Gray, 12>, false },
};

pcl::ImageVariant MaskImage( uint32_t state )
{
   return pcl::ImageVariant::Owning(
      NoiseImage<pcl::UInt8PixelTraits>( imageWidth, imageHeight, pcl::ColorSpace::Gray, 0, state ) );
}

// Every sample of every channel of an image, as bytes, shared by the copies
// of a state that hold them (states are copied far more often than their
// bytes differ); equal when the bytes are.
class SampleBytes
{
public:
   SampleBytes() = default;
   explicit SampleBytes( const pcl::ImageVariant& image );

   bool operator==( const SampleBytes& other ) const
   {
      return m_bytes == other.m_bytes || ( m_bytes != nullptr && other.m_bytes != nullptr && *m_bytes == *other.m_bytes );
   }

private:
   std::shared_ptr<const std::vector<unsigned char>> m_bytes;
};

SampleBytes::SampleBytes( const pcl::ImageVariant& image )
{
   std::vector<unsigned char> bytes;
   pcl::DispatchImage( *image, [&]<class P>( const pcl::GenericImage<P>& typed ) {
      const size_t planeBytes = typed.NumberOfPixels() * sizeof( typename P::sample );
      bytes.reserve( planeBytes * size_t( typed.NumberOfChannels() ) );
      for ( int c = 0; c < typed.NumberOfChannels(); ++c )
      {
         const auto* plane = reinterpret_cast<const unsigned char*>( typed.PixelData( c ) );
         bytes.insert( bytes.end(), plane, plane + planeBytes );
      }
   } );
   m_bytes = std::make_shared<const std::vector<unsigned char>>( std::move( bytes ) );
}

// Whether two images hold the same samples, bit for bit (as their sample
// bytes compare, without copying them).
bool SameSamples( const pcl::ImageVariant& a, const pcl::ImageVariant& b )
{
   bool same = false;
   pcl::DispatchImage( *a, [&]<class P>( const pcl::GenericImage<P>& typedA ) {
      const auto* typedB = dynamic_cast<const pcl::GenericImage<P>*>( b.ImagePtr() );
      if ( typedB == nullptr || typedB->Width() != typedA.Width() || typedB->Height() != typedA.Height()
           || typedB->NumberOfChannels() != typedA.NumberOfChannels() )
         return;
      const size_t planeBytes = typedA.NumberOfPixels() * sizeof( typename P::sample );
      same = true;
      for ( int c = 0; c < typedA.NumberOfChannels(); ++c )
         same = same && std::memcmp( typedA.PixelData( c ), typedB->PixelData( c ), planeBytes ) == 0;
   } );
   return same;
}

pcl::ImageVariant DeepCopyOf( const pcl::ImageVariant& image )
{
   pcl::ImageVariant copy;
   pcl::DispatchImage( *image, [&]<class P>( const pcl::GenericImage<P>& typed ) {
      copy = pcl::ImageVariant::Owning( DeepCopy( typed ) );
   } );
   return copy;
}

struct StrokeState
{
   BrushSettings brush;
   int32_t offsetX, offsetY;
   std::vector<std::pair<int32_t, int32_t>> points;
   pcl::Rect bounds;

   bool operator==( const StrokeState& other ) const
   {
      return std::memcmp( &brush, &other.brush, sizeof( brush ) ) == 0 && offsetX == other.offsetX
             && offsetY == other.offsetY && points == other.points && bounds == other.bounds;
   }
};

std::vector<StrokeState> StrokesOf( const pcl::Array<StrokeRecord>& strokes )
{
   std::vector<StrokeState> states;
   for ( const StrokeRecord& stroke : strokes )
   {
      StrokeState state{ stroke.brush, stroke.offsetX, stroke.offsetY, {}, stroke.bounds };
      for ( const SequenceEntry& point : stroke.points )
         state.points.emplace_back( point.x, point.y );
      states.push_back( std::move( state ) );
   }
   return states;
}


// A brush's settings as bytes, compared bit for bit.
using BrushBytes = std::array<unsigned char, sizeof( BrushSettings )>;

BrushBytes BytesOf( const BrushSettings& brush )
{
   BrushBytes bytes;
   std::memcpy( bytes.data(), &brush, sizeof( brush ) );
   return bytes;
}

// What an operation must leave as it was when it fails.
struct SessionState
{
   bool session = false;
   SampleBytes pixels;
   SampleBytes snapshot;  // the image translucent dabs blend from
   std::vector<StrokeState> history, redoHistory;
   std::vector<std::string> targets;  // their ids, sorted
   BrushBytes brush{};
   double offsetX = 0, offsetY = 0, cursorX = 0, cursorY = 0;
   bool offsetPending = false;
   bool mouseInside = false;
   bool busy = false;
   uint8_t pressedButton = 0;
   bool strokeInProgress = false;
   bool stale = false;
   bool backupTilesEmpty = true;
   bool committedPaintingRestored = false;
   // Per stroke counted by the kept tiles, the image with that stroke's
   // tiles written back; none for a stroke that gave them up.
   std::vector<SampleBytes> keptStrokeTiles;
   // The same for the strokes whose tiles undos set aside, the next to redo
   // last.
   std::vector<SampleBytes> asideStrokeTiles;

   bool operator==( const SessionState& ) const = default;
};

// The names of the parts of two states that differ, for the failure messages.
std::string DifferencesOf( const SessionState& a, const SessionState& b )
{
   std::string names;
   const auto part = [&]( const char* name, bool same ) {
      if ( !same )
         names += std::string( names.empty() ? "" : ", " ) + name;
   };
   part( "session", a.session == b.session );
   part( "pixels", a.pixels == b.pixels );
   part( "snapshot", a.snapshot == b.snapshot );
   part( "history", a.history == b.history );
   part( "redo history", a.redoHistory == b.redoHistory );
   part( "dynamic targets", a.targets == b.targets );
   part( "brush", a.brush == b.brush );
   part( "offset", a.offsetX == b.offsetX && a.offsetY == b.offsetY && a.offsetPending == b.offsetPending );
   part( "cursor", a.cursorX == b.cursorX && a.cursorY == b.cursorY && a.mouseInside == b.mouseInside );
   part( "drag", a.busy == b.busy && a.pressedButton == b.pressedButton && a.strokeInProgress == b.strokeInProgress );
   part( "stale flag", a.stale == b.stale );
   part( "backup tiles", a.backupTilesEmpty == b.backupTilesEmpty );
   part( "committed-painting flag", a.committedPaintingRestored == b.committedPaintingRestored );
   part( "kept stroke tiles", a.keptStrokeTiles == b.keptStrokeTiles );
   part( "stroke tiles set aside", a.asideStrokeTiles == b.asideStrokeTiles );
   return names;
}

// The operations under test, and how one that failed may differ from the
// state before it.
enum class Leniency
{
   None,
   // The press ends the stroke whose release was lost, whatever follows.
   EndsUnreleasedStroke,
   // A mask notification cannot take back the host's change of the mask: the
   // session may be left stale, the image showing the strokes in part and
   // the dynamic target not yet the window's new mask (the mask before
   // released or not), until the next history operation or the commit
   // paints the strokes again.
   MarksSessionStale,
   // The stroke keeps the points the move painted before it failed, and the
   // brush cursor may stand where the pointer went.
   KeepsPaintedPoints,
   // The strokes of a stale session are painted again under the window's
   // mask first, a step that stands by itself.
   MayRepaintStrokes,
};

class Session;

struct Operation
{
   const char* name;
   void ( *setUp )( Session& );
   void ( *run )( Session& );
   Leniency leniency = Leniency::None;
};

// Aborts at the n-th step of an image's status monitor (a step is a dab,
// counted once it is painted), as the user's abort does; withdrawn when it
// is destroyed.
class AbortAtStep : public pcl::StatusCallback
{
public:
   AbortAtStep( const pcl::ImageVariant& image, long step ) : m_monitor( image->Status() ), m_step( size_t( step ) )
   {
      m_monitor.SetCallback( this );
      m_monitor.Initialize( "", m_step );  // the n-th step completes it: the callback always hears of it
   }
   ~AbortAtStep() override { m_monitor.SetCallback( nullptr ); }

   AbortAtStep( const AbortAtStep& ) = delete;
   AbortAtStep& operator=( const AbortAtStep& ) = delete;

   bool Updated( const pcl::StatusMonitor& monitor ) override
   {
      m_aborted = m_aborted || monitor.Count() == m_step;
      return monitor.Count() == m_step;
   }

   bool Aborted() const { return m_aborted; }

private:
   pcl::StatusMonitor& m_monitor;
   size_t m_step;
   bool m_aborted = false;
};

// Records, as each dab is painted on an image, how many allocations the
// counting allocation has seen so far; withdrawn when it is destroyed.
class AllocationsAtDabs : public pcl::StatusCallback
{
public:
   AllocationsAtDabs( const pcl::ImageVariant& image, const FailedAllocation& counting )
      : m_monitor( image->Status() ), m_counting( counting )
   {
      m_monitor.SetCallback( this );
      m_monitor.Initialize( "", 1 );
   }
   ~AllocationsAtDabs() override { m_monitor.SetCallback( nullptr ); }

   AllocationsAtDabs( const AllocationsAtDabs& ) = delete;
   AllocationsAtDabs& operator=( const AllocationsAtDabs& ) = delete;

   bool Updated( const pcl::StatusMonitor& ) override
   {
      const UncountedAllocations bookkeeping;
      m_counts.push_back( m_counting.Counted() );
      m_monitor.Initialize( "", 1 );  // the next dab completes it again
      return false;
   }

   const std::vector<long>& Counts() const { return m_counts; }

private:
   pcl::StatusMonitor& m_monitor;
   const FailedAllocation& m_counting;
   std::vector<long> m_counts;
};

// The allocations that a sweep fails each of, given the allocations counted
// as each dab was painted and in all: those up to the first dab and after
// the last, and those between two dabs wherever their count differs from
// that between the two before (a tile saved, a buffer grown). Where the
// dabs of a loop allocate alike, a sample serves.
std::vector<long> IrregularAllocations( std::vector<long> countsAtDabs, long total )
{
   countsAtDabs.push_back( total );
   std::vector<long> each;
   long start = 0, previousLength = -1;
   for ( size_t i = 0; i < countsAtDabs.size(); ++i )
   {
      const long end = countsAtDabs[i], length = end - start;
      if ( i == 0 || i + 1 == countsAtDabs.size() || length != previousLength )
         for ( long n = start + 1; n <= end; ++n )
            each.push_back( n );
      start = end;
      previousLength = length;
   }
   return each;
}

// A fresh interface on a fresh test host, the session window, a mask window
// and another window.
class Session
{
public:
   explicit Session( const Setting& setting )
   {
      InstallCorvaneModuleOnce();
      moduleInterface = TheCorvaneInterface;
      ui = std::make_unique<CorvaneInterface>();
      other = &host.OpenWindow( "Other", setting.makeImage() );
      newMask = &host.OpenWindow( "NewMask", MaskImage( 9 ) );
      if ( setting.masked )
      {
         mask = &host.OpenWindow( "Mask", MaskImage( 8 ) );
      }
      window = &host.OpenWindow( "Image", setting.makeImage() );
      window->mask = mask;
      original = DeepCopyOf( window->mainView.image );
      bool dynamic = false;
      unsigned flags = 0;
      ui->Launch( *TheCorvaneProcess, nullptr, dynamic, flags );
   }

   ~Session()
   {
      ui.reset();
      TheCorvaneInterface = moduleInterface;
   }

   pcl::View View() { return host.MainViewOf( *window ); }

   void Press( double x, double y )
   {
      pcl::View view = View();
      ui->DynamicMousePress( view, { x, y }, pcl::MouseButton::Left, 1, 0 );
   }
   void Move( double x, double y )
   {
      pcl::View view = View();
      ui->DynamicMouseMove( view, { x, y }, 1, 0 );
   }
   void Release()
   {
      pcl::View view = View();
      ui->DynamicMouseRelease( view, { 0, 0 }, pcl::MouseButton::Left, 0, 0 );
   }
   void Drag( const BrushSettings& brush, std::initializer_list<pcl::DPoint> path )
   {
      ui->brush = brush;
      Press( path.begin()->x, path.begin()->y );
      for ( auto p = path.begin() + 1; p != path.end(); ++p )
         Move( p->x, p->y );
      Release();
   }

   // The host leaves dynamic mode: the interface hears of it, and the host
   // drops its dynamic targets, whatever the interface did.
   void LeaveDynamicMode()
   {
      try
      {
         ui->ExitDynamicMode();
      }
      catch ( ... )
      {
         host.dynamicTargets.clear();
         throw;
      }
      host.dynamicTargets.clear();
   }

   SessionState State() const
   {
      SessionState state;
      state.session = ui->sessionView != nullptr;
      state.pixels = SampleBytes( window->mainView.image );
      state.snapshot = state.pixels;
      if ( !ui->snapshotTiles.IsEmpty() )
      {
         pcl::ImageVariant snapshot = DeepCopyOf( window->mainView.image );
         ui->snapshotTiles.CopyAllTo( snapshot );
         state.snapshot = SampleBytes( snapshot );
      }
      state.history = StrokesOf( ui->history );
      state.redoHistory = StrokesOf( ui->redoHistory );
      state.targets = Targets();
      state.brush = BytesOf( ui->brush );
      state.offsetX = ui->offsetX;
      state.offsetY = ui->offsetY;
      state.cursorX = ui->cursorX;
      state.cursorY = ui->cursorY;
      state.offsetPending = ui->offsetPending;
      state.mouseInside = ui->mouseInside;
      state.busy = ui->busy;
      state.pressedButton = ui->pressedButton;
      state.strokeInProgress = ui->strokeInProgress;
      state.stale = ui->StrokesStale();
      state.backupTilesEmpty = ui->BackupTiles().IsEmpty();
      state.committedPaintingRestored = ui->CommittedPaintingRestored();
      const StrokeTiles& kept = ui->KeptStrokeTiles();
      for ( size_t i = 0; i < kept.Count(); ++i )
      {
         state.keptStrokeTiles.emplace_back();
         if ( kept.Holds( i ) )
         {
            pcl::ImageVariant image = DeepCopyOf( window->mainView.image );
            kept.PutBack( i, image );
            state.keptStrokeTiles.back() = SampleBytes( image );
         }
      }
      for ( size_t i = 0; i < kept.AsideCount(); ++i )
      {
         state.asideStrokeTiles.emplace_back();
         if ( kept.AsideOf( i ) != nullptr )
         {
            pcl::ImageVariant image = DeepCopyOf( window->mainView.image );
            kept.AsideOf( i )->CopyAllTo( image, ui->tiles );
            state.asideStrokeTiles.back() = SampleBytes( image );
         }
      }
      return state;
   }

   std::vector<std::string> Targets() const { return Ids( host.dynamicTargets ); }

   // The dynamic targets a session that follows its window's mask has: the
   // session view and the main view of the window's mask window.
   std::vector<std::string> FollowingTargets() const
   {
      std::vector<pcl::HostView*> views{ &window->mainView };
      if ( window->mask != nullptr )
         views.push_back( &window->mask->mainView );
      return Ids( views );
   }

   size_t ReportedErrors() const { return host.RequestsStartingWith( "error" ).size(); }

   InteractiveTestHost host;
   std::unique_ptr<CorvaneInterface> ui;
   TestWindow* window = nullptr;
   TestWindow* mask = nullptr;
   TestWindow* newMask = nullptr;
   TestWindow* other = nullptr;
   pcl::ImageVariant original;
   CorvaneInterface* moduleInterface = nullptr;

private:
   static std::vector<std::string> Ids( const std::vector<pcl::HostView*>& views )
   {
      std::vector<std::string> ids;
      for ( pcl::HostView* view : views )
         ids.push_back( static_cast<TestView*>( view )->id );
      std::sort( ids.begin(), ids.end() );
      return ids;
   }
};

// A session with three strokes (opaque, translucent, soft), each crossing
// the first, the last undone, and a translucent brush for the next one: an
// undo of the newest paints the first again, a redo paints over it.
void ThreeStrokes( Session& s )
{
   s.Press( 5, 5 );
   s.Drag( Brush( 12, 0.5f, 1.0f, 1 ), { { 20, 20 }, { 60, 30 }, { 140, 40 } } );
   s.Drag( Brush( 5, 0.3f, 0.5f, 0 ), { { 45, 40 }, { 55, 22 }, { 65, 40 } } );
   s.Drag( Brush( 9, 0.8f, 1.0f, 1 ), { { 120, 15 }, { 132, 85 } } );
   s.ui->Undo();
   s.ui->brush = Brush( 7, 0.4f, 0.4f, 1 );
}

// A translucent stroke pressed in the first tile column, next to the second.
void StrokeInProgress( Session& s )
{
   ThreeStrokes( s );
   s.Press( 112, 50 );
}

// The window's mask is replaced (or set) behind the session; the interface
// has not heard.
void MaskReplaced( Session& s )
{
   ThreeStrokes( s );
   s.window->mask = s.newMask;
}

void MaskRemoved( Session& s )
{
   ThreeStrokes( s );
   s.window->mask = nullptr;
}

void MaskDisabled( Session& s )
{
   ThreeStrokes( s );
   s.window->maskEnabled = false;
}

// The mask was disabled, the interface heard, and it is enabled again.
void MaskReenabled( Session& s )
{
   MaskDisabled( s );
   pcl::View view = s.View();
   s.ui->MaskDisabled( view );
   s.window->maskEnabled = true;
}

void MaskInverted( Session& s )
{
   ThreeStrokes( s );
   s.window->maskInverted = true;
}

void NotifyMaskUpdated( Session& s )
{
   pcl::View view = s.View();
   s.ui->MaskUpdated( view );
}

// The interface hears of a new mask, but the user aborts the painting of the
// strokes again at the given dab: the image shows the strokes up to it.
void MadeStaleAtDab( Session& s, long dab )
{
   s.window->mask = s.newMask;
   {
      const AbortAtStep abort( s.window->mainView.image, dab );
      EXPECT_THROW( NotifyMaskUpdated( s ), pcl::ProcessAborted );
   }
   EXPECT_TRUE( s.ui->StrokesStale() );
   s.host.requests.clear();
}

// The image shows the first stroke in part.
void StaleSession( Session& s )
{
   ThreeStrokes( s );
   MadeStaleAtDab( s, 12 );
}

// A short stroke in the first tile column.
void OlderStroke( Session& s )
{
   s.Drag( Brush( 8, 0.5f, 1.0f, 1 ), { { 40, 22 }, { 80, 24 } } );
}

// A stroke that crosses the older one and reaches far beyond its bounds:
// below it, and into the second tile column.
void StrokeReachingBeyond( Session& s )
{
   s.Drag( Brush( 10, 0.3f, 1.0f, 0 ), { { 60, 20 }, { 62, 60 }, { 132, 66 } } );
   s.ui->brush = Brush( 7, 0.4f, 0.4f, 1 );
}

// Nothing undone yet: the next undo is the session's first, and keeps the
// painted pixels of both tile columns aside in tiles it must allocate.
void NewestReachingBeyond( Session& s )
{
   s.Press( 5, 5 );
   OlderStroke( s );
   StrokeReachingBeyond( s );
}

// An undo in the first tile column came before: the next undo reaches a
// tile column more than any before it, one the spare tiles lack.
void NewestReachingBeyondAfterSmallerUndo( Session& s )
{
   s.Press( 5, 5 );
   OlderStroke( s );
   s.Drag( Brush( 6, 0.3f, 1.0f, 0 ), { { 44, 10 }, { 50, 40 } } );
   s.ui->Undo();
   StrokeReachingBeyond( s );
}

// The new mask's painting aborted before the newest stroke's last dab: the
// image shows the older stroke whole and the newest, reaching beyond it,
// in part.
void StaleWithNewestReachingBeyond( Session& s )
{
   NewestReachingBeyond( s );
   long dabs = 0;
   for ( const StrokeRecord& stroke : s.ui->history )
      dabs += long( stroke.points.Length() );
   MadeStaleAtDab( s, dabs - 1 );
}

// The last two strokes undone, the first crossing the one still painted.
void TwoStrokesUndone( Session& s )
{
   ThreeStrokes( s );
   s.ui->Undo();
}

// No stroke keeps its tiles: an undo paints the strokes it reaches again.
void ThreeStrokesKeepingNoTiles( Session& s )
{
   s.ui->SetKeptStrokeTilesBudget( 0 );
   ThreeStrokes( s );
}

void Nothing( Session& )
{
}

void YesToTheQuestion( Session& s )
{
   ThreeStrokes( s );
   s.host.answers = { pcl::StdButton::Yes };
}

CorvaneInstance TwoStrokeInstance()
{
   CorvaneInstance instance( TheCorvaneProcess );
   BrushAction opaque, translucent;
   opaque.settings = Brush( 8, 0.5f, 1.0f, 0 );
   translucent.settings = Brush( 5, 0.2f, 0.6f, 1 );
   instance.actions.Add( opaque );
   instance.actions.Add( translucent );
   for ( const SequenceEntry& row : { SequenceEntry{ 0, 30, 30 }, SequenceEntry{ 0, 50, 40 }, SequenceEntry{ 1, 125, 60 },
                                      SequenceEntry{ 1, 131, 62 } } )
      instance.sequence.Add( row );
   return instance;
}

// Strokes imported into the session: the next press sets the offset.
void Imported( Session& s )
{
   YesToTheQuestion( s );
   s.ui->ImportProcess( TwoStrokeInstance() );
}

const Operation operations[] = {
   { "press beginning a session", Nothing, []( Session& s ) { s.Press( 40, 40 ); } },
   { "press starting a stroke", ThreeStrokes, []( Session& s ) { s.Press( 126, 50 ); } },
   { "press setting the offset of imported strokes", Imported, []( Session& s ) { s.Press( 90, 50 ); } },
   { "press over a stroke whose release was lost",
     []( Session& s ) {
        StrokeInProgress( s );
        s.Move( 120, 55 );
     },
     []( Session& s ) { s.Press( 100, 20 ); }, Leniency::EndsUnreleasedStroke },
   { "press on another view", StrokeInProgress,
     []( Session& s ) {
        pcl::View view = s.host.MainViewOf( *s.other );
        s.ui->DynamicMousePress( view, { 40, 40 }, pcl::MouseButton::Left, 1, 0 );
     } },
   { "move", StrokeInProgress, []( Session& s ) { s.Move( 134, 60 ); }, Leniency::KeepsPaintedPoints },
   { "release",
     []( Session& s ) {
        StrokeInProgress( s );
        s.Move( 130, 60 );
     },
     []( Session& s ) { s.Release(); } },
   { "undo", ThreeStrokes, []( Session& s ) { s.ui->Undo(); } },
   { "undo all", ThreeStrokes, []( Session& s ) { s.ui->UndoAll(); } },
   { "redo", ThreeStrokes, []( Session& s ) { s.ui->Redo(); } },
   { "redo all", ThreeStrokes, []( Session& s ) { s.ui->RedoAll(); } },
   { "delete", ThreeStrokes, []( Session& s ) { s.ui->DeleteLastStroke(); } },
   { "delete of the stroke under those to redo", TwoStrokesUndone, []( Session& s ) { s.ui->DeleteLastStroke(); } },
   { "reset", YesToTheQuestion, []( Session& s ) { s.ui->ResetInstance(); } },
   { "leaving dynamic mode", StrokeInProgress, []( Session& s ) { s.LeaveDynamicMode(); } },
   { "import into the session", YesToTheQuestion, []( Session& s ) { s.ui->ImportProcess( TwoStrokeInstance() ); } },
   { "import beginning a session", Nothing, []( Session& s ) { s.ui->ImportProcess( TwoStrokeInstance() ); } },
   { "commit", ThreeStrokes, []( Session& s ) { s.ui->Execute(); } },
   { "new instance dropped on a window", ThreeStrokes,
     []( Session& s ) {
        std::unique_ptr<pcl::ProcessImplementation> instance( s.ui->NewProcess() );
        pcl::View view = s.host.MainViewOf( *s.other );
        instance->ExecuteOn( view );
     } },
   { "mask set or replaced", MaskReplaced, NotifyMaskUpdated, Leniency::MarksSessionStale },
   { "mask removed", MaskRemoved, NotifyMaskUpdated, Leniency::MarksSessionStale },
   { "mask disabled", MaskDisabled,
     []( Session& s ) {
        pcl::View view = s.View();
        s.ui->MaskDisabled( view );
     },
     Leniency::MarksSessionStale },
   { "mask enabled", MaskReenabled,
     []( Session& s ) {
        pcl::View view = s.View();
        s.ui->MaskEnabled( view );
     },
     Leniency::MarksSessionStale },
   { "mask inverted", MaskInverted, NotifyMaskUpdated, Leniency::MarksSessionStale },
   { "undo in a stale session", StaleSession, []( Session& s ) { s.ui->Undo(); } },
   { "undo all in a stale session", StaleSession, []( Session& s ) { s.ui->UndoAll(); } },
   { "redo in a stale session", StaleSession, []( Session& s ) { s.ui->Redo(); } },
   { "redo all in a stale session", StaleSession, []( Session& s ) { s.ui->RedoAll(); } },
   { "delete in a stale session", StaleSession, []( Session& s ) { s.ui->DeleteLastStroke(); } },
   { "commit of a stale session", StaleSession, []( Session& s ) { s.ui->Execute(); }, Leniency::MayRepaintStrokes },
   { "undo of a stroke that keeps no tiles", ThreeStrokesKeepingNoTiles, []( Session& s ) { s.ui->Undo(); } },
   { "delete of a stroke that keeps no tiles", ThreeStrokesKeepingNoTiles,
     []( Session& s ) { s.ui->DeleteLastStroke(); } },
   { "first undo of a session, its stroke reaching beyond the older one", NewestReachingBeyond,
     []( Session& s ) { s.ui->Undo(); } },
   { "first delete of a session, its stroke reaching beyond the older one", NewestReachingBeyond,
     []( Session& s ) { s.ui->DeleteLastStroke(); } },
   { "undo over more tiles than any undo before it", NewestReachingBeyondAfterSmallerUndo,
     []( Session& s ) { s.ui->Undo(); } },
   { "first undo in a stale session, its stroke reaching beyond the older one", StaleWithNewestReachingBeyond,
     []( Session& s ) { s.ui->Undo(); } },
   { "first delete in a stale session, its stroke reaching beyond the older one", StaleWithNewestReachingBeyond,
     []( Session& s ) { s.ui->DeleteLastStroke(); } },
};

enum class Fault
{
   ImageRead,
   SizeRead,
   Allocation,
   Abort,
   TargetAddition,
   TargetRemoval
};

const char* NameOf( Fault fault )
{
   switch ( fault )
   {
   case Fault::ImageRead:
      return "image read";
   case Fault::SizeRead:
      return "size read";
   case Fault::Allocation:
      return "allocation";
   case Fault::Abort:
      return "abort at dab";
   case Fault::TargetAddition:
      return "dynamic target addition";
   default:
      return "dynamic target removal";
   }
}

// The test host's countdown of the fault's kind; none for the faults the
// host does not make.
int* CountdownOf( InteractiveTestHost& host, Fault fault )
{
   switch ( fault )
   {
   case Fault::ImageRead:
      return &host.imageReadsBeforeFailure;
   case Fault::SizeRead:
      return &host.sizeReadsBeforeFailure;
   case Fault::TargetAddition:
      return &host.targetAddsBeforeFailure;
   case Fault::TargetRemoval:
      return &host.targetRemovalsBeforeFailure;
   default:
      return nullptr;
   }
}

// Runs the operation with its n-th fallible step of the kind failing (none
// for n = 0); true when that step was reached. threw tells whether the
// operation threw.
bool RunFailing( Session& s, const Operation& operation, Fault fault, long n, bool& threw )
{
   threw = false;
   int* const countdown = CountdownOf( s.host, fault );
   std::optional<FailedAllocation> failure;
   std::optional<AbortAtStep> abort;
   if ( n > 0 )
   {
      if ( countdown != nullptr )
         *countdown = int( n ) - 1;
      else if ( fault == Fault::Allocation )
         failure.emplace( n );
      else
         abort.emplace( s.window->mainView.image, n );
   }
   try
   {
      operation.run( s );
   }
   catch ( ... )
   {
      threw = true;
   }
   const bool allocationFailed = failure && failure->Happened();
   failure.reset();
   bool reached = allocationFailed || ( abort && abort->Aborted() );
   abort.reset();
   if ( countdown != nullptr )
   {
      reached = n > 0 && *countdown < 0;
      *countdown = -1;
   }
   return reached;
}

// What a failed operation may leave besides the state before it.
SessionState LenientBefore( SessionState before, const SessionState& after, const SessionState& state,
                            Leniency leniency )
{
   switch ( leniency )
   {
   case Leniency::EndsUnreleasedStroke:
      before.pressedButton = 0;
      before.strokeInProgress = false;
      before.snapshot = before.pixels;
      break;
   case Leniency::MarksSessionStale:
   {
      before.stale = true;
      // The mask followed before released, the new one maybe not added yet.
      std::vector<std::string> released;
      std::set_intersection( before.targets.begin(), before.targets.end(), after.targets.begin(),
                             after.targets.end(), std::back_inserter( released ) );
      if ( state.targets == after.targets || state.targets == released )
         before.targets = state.targets;
      before.pixels = state.pixels;
      before.snapshot = state.snapshot;
      before.keptStrokeTiles = state.keptStrokeTiles;  // kept again as the strokes are painted again
      before.asideStrokeTiles = state.asideStrokeTiles;
      break;
   }
   default:
      break;
   }
   return before;
}

// A failed move: the newest stroke has the points it had and the first of
// those the move added, the cursor where it was or where the pointer went,
// and nothing else differs but the pixels, and the snapshot when the dabs
// read none (a mask weights them, and no translucent dab keeps it).
void ExpectPaintedPointsKept( SessionState state, SessionState before, const SessionState& after,
                              bool dabsReadTheSnapshot )
{
   ASSERT_EQ( state.history.size(), before.history.size() );
   ASSERT_FALSE( state.history.empty() );
   const auto& points = state.history.back().points;
   const auto& all = after.history.back().points;
   EXPECT_GE( points.size(), before.history.back().points.size() );
   EXPECT_LE( points.size(), all.size() );
   EXPECT_TRUE( std::equal( points.begin(), points.end(), all.begin() ) ) << "points the move did not add";
   StrokeRecord probe;
   probe.brush = state.history.back().brush;
   pcl::Rect bounds;
   for ( auto [x, y] : points )
      bounds = bounds.IsEmpty() ? probe.DabRect( At( x, y ) ) : bounds.Union( probe.DabRect( At( x, y ) ) );
   EXPECT_TRUE( bounds == state.history.back().bounds );
   state.history.back().points.clear();
   before.history.back().points.clear();
   state.history.back().bounds = before.history.back().bounds = {};
   if ( !dabsReadTheSnapshot )
      state.snapshot = before.snapshot;
   state.pixels = before.pixels;
   state.keptStrokeTiles = before.keptStrokeTiles;  // the newest stroke's cover more
   if ( state.cursorX == after.cursorX && state.cursorY == after.cursorY )
   {
      before.cursorX = after.cursorX;
      before.cursorY = after.cursorY;
   }
   EXPECT_TRUE( state == before ) << "the failed move changed more than the stroke's points: "
                                  << DifferencesOf( state, before );
}

// The strokes' kept tiles, unless the session is stale: one entry per stroke
// of the history, within their budget, and the image with the tiles of
// every stroke written back, newest first, is the image before the session
// (as far as the strokes hold their tiles). The tiles set aside for the next
// redo, when they follow the redo list, hold what the image shows.
void ExpectKeptStrokeTilesSound( Session& s )
{
   const CorvaneInterface& ui = *s.ui;
   const StrokeTiles& kept = ui.KeptStrokeTiles();
   EXPECT_LE( kept.Bytes(), kept.Budget() );
   if ( ui.StrokesStale() )
      return;
   ASSERT_EQ( kept.Count(), ui.history.Length() ) << "the kept tiles do not follow the history";
   if ( kept.AsideCount() == ui.redoHistory.Length() && kept.NextAsideHoldsTiles() )
   {
      pcl::ImageVariant image = DeepCopyOf( s.window->mainView.image );
      kept.AsideOf( kept.AsideCount() - 1 )->CopyAllTo( image, ui.tiles );
      EXPECT_TRUE( SameSamples( image, s.window->mainView.image ) )
         << "the tiles set aside for the next redo are not those of the image under its stroke";
   }
   pcl::ImageVariant image = DeepCopyOf( s.window->mainView.image );
   size_t i = kept.Count();
   for ( ; i > 0 && kept.Holds( i - 1 ); --i )
      kept.PutBack( i - 1, image );
   if ( i == 0 )
   {
      EXPECT_TRUE( SameSamples( image, s.original ) )
         << "the strokes' kept tiles, written back, do not give the image before the session";
   }
}

// Between operations: both tile grids over the session image, the snapshot
// tiles empty unless a stroke is in progress, no tiles kept aside, no
// commit running, the dynamic targets those of the window's mask unless
// the session is stale, and the image with the saved tiles written back is
// the image before the session.
void ExpectSessionSound( Session& s )
{
   CorvaneInterface& ui = *s.ui;
   if ( ui.sessionView == nullptr )
   {
      EXPECT_TRUE( s.host.dynamicTargets.empty() );
      return;
   }
   const int rows = ( imageHeight + 127 ) / 128, cols = ( imageWidth + 127 ) / 128;
   EXPECT_EQ( ui.tiles.Rows(), rows );
   EXPECT_EQ( ui.tiles.Cols(), cols );
   EXPECT_EQ( ui.snapshotTiles.Rows(), rows );
   EXPECT_EQ( ui.snapshotTiles.Cols(), cols );
   EXPECT_TRUE( ui.strokeInProgress || ui.snapshotTiles.IsEmpty() );
   EXPECT_TRUE( ui.BackupTiles().IsEmpty() );
   EXPECT_FALSE( ui.busy );
   EXPECT_FALSE( ui.CommittedPaintingRestored() );
   if ( !ui.StrokesStale() )
   {
      EXPECT_EQ( s.Targets(), s.FollowingTargets() ) << "the dynamic targets do not follow the window's mask";
   }
   pcl::ImageVariant unpainted = DeepCopyOf( s.window->mainView.image );
   ui.tiles.CopyAllTo( unpainted );
   EXPECT_TRUE( SameSamples( unpainted, s.original ) ) << "the saved tiles lost the image before the session";
   ExpectKeptStrokeTilesSound( s );
}

// Leaving dynamic mode gives back the image before the session.
void ExpectLeavingGivesBackTheImage( Session& s )
{
   s.LeaveDynamicMode();
   EXPECT_EQ( s.ui->sessionView, nullptr );
   EXPECT_TRUE( SameSamples( s.window->mainView.image, s.original ) )
      << "leaving dynamic mode did not give back the image before the session";
}

// The commit gives the replay of the session's new instance on the image
// before the session, under the window's mask.
void ExpectCommitEqualsReplay( Session& s )
{
   std::unique_ptr<pcl::ProcessImplementation> instance( s.ui->NewProcess() );
   TestWindow& replay = s.host.OpenWindow( "Replay", DeepCopyOf( s.original ) );
   replay.mask = s.window->mask;
   replay.maskEnabled = s.window->maskEnabled;
   replay.maskInverted = s.window->maskInverted;
   pcl::View replayView = s.host.MainViewOf( replay );
   instance->ExecuteOn( replayView );
   s.ui->Execute();
   EXPECT_EQ( s.ui->sessionView, nullptr );
   EXPECT_TRUE( s.host.dynamicTargets.empty() );
   EXPECT_TRUE( SameSamples( s.window->mainView.image, replay.mainView.image ) )
      << "the commit differs from the replay of the session's new instance";
}

// What follows an operation, failed or not, finds the session sound: a
// stale session paints its strokes again and follows the window's mask at
// the next history operation; a translucent stroke across the others (which
// reuses spare tile storage and reads the snapshot) paints as it would have
// without the failure; then leaving dynamic mode (n odd) or the commit (n
// even) gives the image before the session or the replay of the strokes.
void ExpectFollowingOperationsSound( Session& s, long n )
{
   ExpectSessionSound( s );
   if ( s.ui->sessionView == nullptr )
      return;
   if ( s.ui->StrokesStale() && !s.ui->history.IsEmpty() )
   {
      s.ui->Undo();
      EXPECT_FALSE( s.ui->StrokesStale() ) << "the next history operation left the session stale";
      ExpectSessionSound( s );
   }
   s.Drag( Brush( 5, 0.4f, 0.6f, 0 ), { { 40, 30 }, { 60, 45 } } );
   ExpectSessionSound( s );
   if ( n % 2 == 1 )
      ExpectLeavingGivesBackTheImage( s );
   else
      ExpectCommitEqualsReplay( s );
}

// The failed checks of the running test so far.
int FailedParts()
{
   const ::testing::TestResult& result = *::testing::UnitTest::GetInstance()->current_test_info()->result();
   int failed = 0;
   for ( int i = 0; i < result.total_part_count(); ++i )
      failed += result.GetTestPartResult( i ).failed() ? 1 : 0;
   return failed;
}

// The step after n: the next one up to 16, while sweeping one by one, or
// when each (sorted) lists it; else n grown by an eighth, a sample: past the
// first steps, the steps of a loop over dabs or tiles are the same point
// again.
long NextStep( long n, bool oneByOne, const std::vector<long>& each )
{
   const long sampled = oneByOne || n < 16 ? n + 1 : n + n / 8;
   const auto next = std::upper_bound( each.begin(), each.end(), n );
   return next != each.end() && *next < sampled ? *next : sampled;
}

// One operation of one setting with every step of one kind failing in turn.
void Sweep( const Setting& setting, const Operation& operation, Fault fault )
{
   SessionState after, repainted;
   std::vector<long> each;  // the steps not left to the sample
   {
      Session reference( setting );
      operation.setUp( reference );
      bool threw = false;
      if ( fault == Fault::Allocation )
      {
         const FailedAllocation counting( std::numeric_limits<long>::max() );
         const AllocationsAtDabs dabs( reference.window->mainView.image, counting );
         RunFailing( reference, operation, fault, 0, threw );
         each = IrregularAllocations( dabs.Counts(), counting.Counted() );
      }
      else
         RunFailing( reference, operation, fault, 0, threw );
      ASSERT_FALSE( threw ) << "the operation fails without a fault";
      after = reference.State();
   }
   if ( operation.leniency == Leniency::MayRepaintStrokes )
   {
      Session reference( setting );
      operation.setUp( reference );
      NotifyMaskUpdated( reference );
      repainted = reference.State();
   }
   const int failedBefore = FailedParts();
   // Once the operation completes, the steps after the last one reached are
   // swept one by one, so that the last steps are reached.
   long lastReached = 0;
   bool oneByOne = false;
   for ( long n = 1;; n = NextStep( n, oneByOne, each ) )
   {
      SCOPED_TRACE( std::string( operation.name ) + ", " + setting.name + ", " + NameOf( fault ) + " "
                    + std::to_string( n ) );
      ASSERT_LT( n, 20000 ) << "the operation never completes";
      Session s( setting );
      operation.setUp( s );
      const SessionState before = s.State();
      const size_t errorsBefore = s.ReportedErrors();
      bool threw = false;
      const bool reached = RunFailing( s, operation, fault, n, threw );
      const SessionState state = s.State();
      if ( !reached && n > lastReached + 1 )
      {
         oneByOne = true;
         n = lastReached;
         continue;
      }
      if ( !reached )
      {
         EXPECT_FALSE( threw );
         EXPECT_TRUE( state == after ) << "the operation completed differently: " << DifferencesOf( state, after );
         ExpectFollowingOperationsSound( s, 0 );
         return;
      }
      // The user who aborted knows: an abort is not shown.
      const bool reported = threw || s.ReportedErrors() > errorsBefore || fault == Fault::Abort;
      if ( !reported )
         EXPECT_TRUE( state == after ) << "a failure was neither reported nor made good: "
                                       << DifferencesOf( state, after );
      else if ( operation.leniency == Leniency::KeepsPaintedPoints )
         ExpectPaintedPointsKept( state, before, after, s.window->mask == nullptr || !s.window->maskEnabled );
      else
         EXPECT_TRUE( state == after || state == LenientBefore( before, after, state, operation.leniency )
                      || ( operation.leniency == Leniency::MayRepaintStrokes && state == repainted ) )
            << "the failed operation left a state of its own, unlike the state before it in: "
            << DifferencesOf( state, LenientBefore( before, after, state, operation.leniency ) );
      lastReached = n;
      ExpectFollowingOperationsSound( s, n );
      if ( FailedParts() > failedBefore )
         return;  // one failure of a sweep tells enough
   }
}

class InteractiveFailureSweep : public ::testing::TestWithParam<Fault>
{
};

TEST_P( InteractiveFailureSweep, EveryOperationCompletesOrChangesNothing )
{
   for ( const Setting& setting : settings )
      for ( const Operation& operation : operations )
         Sweep( setting, operation, GetParam() );
}

INSTANTIATE_TEST_SUITE_P( Faults, InteractiveFailureSweep,
                          ::testing::Values( Fault::ImageRead, Fault::SizeRead, Fault::Allocation, Fault::Abort,
                                             Fault::TargetAddition, Fault::TargetRemoval ),
                          []( const ::testing::TestParamInfo<Fault>& info ) {
                             switch ( info.param )
                             {
                             case Fault::ImageRead:
                                return std::string( "ImageReads" );
                             case Fault::SizeRead:
                                return std::string( "SizeReads" );
                             case Fault::Allocation:
                                return std::string( "Allocations" );
                             case Fault::Abort:
                                return std::string( "Aborts" );
                             case Fault::TargetAddition:
                                return std::string( "TargetAdditions" );
                             default:
                                return std::string( "TargetRemovals" );
                             }
                          } );

} // namespace
} // namespace test
