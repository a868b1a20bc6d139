#include "gui/ImageWindowWidget.h"

#include "core/DynamicTargets.h"
#include "core/ImageWindow.h"
#include "core/RunningExecutions.h"
#include "gui/ImageRendering.h"
#include "gui/InputCodes.h"
#include "gui/MemoryHeadroom.h"
#include "gui/NewInstanceButton.h"
#include "gui/PainterGraphics.h"
#include "interactive/DynamicMode.h"
#include "interactive/InterfaceInstances.h"
#include "interactive/InterfaceRegistry.h"
#include "interactive/Workspace.h"

#include <QDropEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStatusTipEvent>

#include <algorithm>
#include <cmath>
#include <new>
#include <string>
#include <vector>

namespace corvane_host
{

namespace
{
constexpr double zoomStep = 2;
constexpr int smallestInitialSide = 200;
} // namespace

ImageWindowWidget::ImageWindowWidget( ImageWindow& window, QWidget* parent )
   : QAbstractScrollArea( parent ), m_window( window ), m_repaints( *viewport() )
{
   viewport()->setMouseTracking( true );
   viewport()->setAttribute( Qt::WA_OpaquePaintEvent );
   setFocusPolicy( Qt::StrongFocus );
   setAcceptDrops( true );
   viewport()->setAcceptDrops( true );
   m_window.SetDisplay( this );
   UpdateScrollBars();
}

ImageWindowWidget::~ImageWindowWidget()
{
   Detach();
}

void ImageWindowWidget::Detach()
{
   if ( !m_attached )
      return;
   m_window.SetDisplay( nullptr );
   m_attached = false;
   hide();
}

View& ImageWindowWidget::CurrentView() const
{
   return m_window.CurrentView();
}

QSize ImageWindowWidget::sizeHint() const
{
   const Viewport& viewport = m_window.Viewport();
   const int frame = 2 * frameWidth();
   auto side = []( int content ) { return std::max( content, smallestInitialSide ); };
   return QSize( side( viewport.ContentWidth() ) + frame, side( viewport.ContentHeight() ) + frame );
}

void ImageWindowWidget::SetZoom( double zoom )
{
   m_window.Viewport().SetZoom( zoom );
   UpdateScrollBars();
   Rerender( viewport()->rect() );
   FollowPointer();
}

void ImageWindowWidget::ZoomToFit()
{
   SetZoom( m_window.Viewport().FitZoom() );
}

void ImageWindowWidget::ZoomIn()
{
   SetZoom( std::min( 64.0, m_window.Viewport().Zoom() * zoomStep ) );
}

void ImageWindowWidget::ZoomOut()
{
   SetZoom( std::max( 1.0 / 64, m_window.Viewport().Zoom() / zoomStep ) );
}

void ImageWindowWidget::ShowMask( bool show )
{
   m_maskShown = show;
   Rerender( viewport()->rect() );
}

// The scroll bars show only where the image does not fit. That is judged
// against the room the window has without them, so that a window grown to
// its image's size loses the bars it had while smaller; a bar that shows
// takes room from the other direction, which may need its bar then.
QSize ImageWindowWidget::ViewportSizeWithNeededBars() const
{
   const Viewport& model = m_window.Viewport();
   const QSize room = maximumViewportSize();
   const int barWidth = verticalScrollBar()->sizeHint().width();
   const int barHeight = horizontalScrollBar()->sizeHint().height();
   bool across = model.ContentWidth() > room.width();
   bool down = model.ContentHeight() > room.height();
   down = down || ( across && model.ContentHeight() > room.height() - barHeight );
   across = across || ( down && model.ContentWidth() > room.width() - barWidth );
   return room - QSize( down ? barWidth : 0, across ? barHeight : 0 );
}

void ImageWindowWidget::UpdateScrollBars()
{
   Viewport& model = m_window.Viewport();
   const QSize size = ViewportSizeWithNeededBars();
   model.SetSize( size.width(), size.height() );
   horizontalScrollBar()->setPageStep( model.Width() );
   verticalScrollBar()->setPageStep( model.Height() );
   horizontalScrollBar()->setRange( 0, std::max( 0, model.ContentWidth() - model.Width() ) );
   verticalScrollBar()->setRange( 0, std::max( 0, model.ContentHeight() - model.Height() ) );
   model.SetScroll( horizontalScrollBar()->value(), verticalScrollBar()->value() );
}

void ImageWindowWidget::resizeEvent( QResizeEvent* event )
{
   QAbstractScrollArea::resizeEvent( event );
   UpdateScrollBars();
}

void ImageWindowWidget::scrollContentsBy( int, int )
{
   m_window.Viewport().SetScroll( horizontalScrollBar()->value(), verticalScrollBar()->value() );
   Rerender( viewport()->rect() );
   FollowPointer();
}

// --- Drawing ------------------------------------------------------------------

// A paint that cannot have its memory draws nothing (the screen keeps what
// it showed) and is done again later.
void ImageWindowWidget::paintEvent( QPaintEvent* event )
{
   m_repaints.Painted( event->region() );
   if ( !ReadyToPaint( event->region() ) )
   {
      RepaintLater( *viewport(), event->region() );
      return;
   }
   QPainter painter( viewport() );
   for ( const QRect& part : event->region() )
      painter.drawImage( part.topLeft(), m_rendered, part );
   PaintDynamicDrawing( painter, event->rect() );
}

bool ImageWindowWidget::ReadyToPaint( const QRegion& region )
{
   try
   {
      for ( const QRect& part : region )
         RenderStaleParts( part );
   }
   catch ( const std::bad_alloc& )
   {
      return false;
   }
   return HasMemoryHeadroom( paintHeadroom );
}

void ImageWindowWidget::PaintViewport( QPainter& painter, const QRect& rect )
{
   const QImage rendered = RenderRect( rect );
   if ( !HasMemoryHeadroom( paintHeadroom ) )
      throw std::bad_alloc();
   painter.drawImage( rect.topLeft(), rendered );
   PaintDynamicDrawing( painter, rect );
}

MaskOverlay ImageWindowWidget::Overlay() const
{
   MaskOverlay overlay;
   if ( m_maskShown && m_window.Mask() != nullptr && CurrentView().IsMainView() )
      overlay = { &m_window.Mask()->Image(), m_window.IsMaskInverted() };
   return overlay;
}

QImage ImageWindowWidget::RenderRect( const QRect& rect ) const
{
   return RenderViewport( CurrentView().Image(), m_window.Viewport(), rect, Overlay() );
}

bool ImageWindowWidget::RenderedFits() const
{
   return m_rendered.size() == viewport()->size() && m_renderedView == &CurrentView();
}

// A part whose rendering fails stays stale, as do the parts after it.
void ImageWindowWidget::RenderStaleParts( const QRect& rect )
{
   if ( !RenderedFits() )
      RenderAnew();
   const std::vector<QRect> parts = m_stale.Take( rect );
   for ( auto part = parts.begin(); part != parts.end(); ++part )
   {
      try
      {
         RenderViewportInto( m_rendered, CurrentView().Image(), m_window.Viewport(), *part, Overlay() );
      }
      catch ( ... )
      {
         std::for_each( part, parts.end(), [this]( const QRect& stale ) { m_stale.Add( stale ); } );
         throw;
      }
   }
}

// The new picture is had before anything changes: when it cannot be, the
// kept rendering stays as it was, and still does not fit.
void ImageWindowWidget::RenderAnew()
{
   QImage picture( viewport()->size(), QImage::Format_RGB32 );
   if ( picture.isNull() && !viewport()->size().isEmpty() )
      throw std::bad_alloc();  // how a QImage tells that its pixels could not be had
   m_stale.SetArea( picture.size() );
   m_stale.Add( picture.rect() );
   m_rendered.swap( picture );
   m_renderedView = &CurrentView();
}

void ImageWindowWidget::Rerender( const QRect& area )
{
   m_stale.Add( area );
   m_repaints.Request( area );
}

void ImageWindowWidget::PaintDynamicDrawing( QPainter& painter, const QRect& rect )
{
   View& view = CurrentView();
   // The interface draws over what it says it needs, one viewport pixel wider
   // than what was repainted.
   const QRectF widened = QRectF( rect ).adjusted( -1, -1, 1, 1 );
   const pcl::DRect region = m_window.Viewport().ViewportToImage(
      pcl::DRect{ widened.left(), widened.top(), widened.right(), widened.bottom() } );
   DynamicMode& mode = DynamicMode::Instance();
   if ( mode.RequiresUpdate( view, region ) )
   {
      painter.save();
      painter.setClipRect( rect );
      PainterGraphics graphics( painter );
      mode.Paint( view, &graphics, region );
      painter.restore();
   }
}

// The window's viewport is put back however the picture ends.
QImage ImageWindowWidget::RenderAtZoomOne()
{
   const pcl::AbstractImage& image = CurrentView().Image();
   QImage picture( image.Width(), image.Height(), QImage::Format_RGB32 );
   if ( picture.isNull() || !HasMemoryHeadroom( paintHeadroom ) )
      throw std::bad_alloc();
   const Viewport kept = m_window.Viewport();
   Viewport& model = m_window.Viewport();
   model.SetZoom( 1 );
   model.SetSize( image.Width(), image.Height() );
   model.SetScroll( 0, 0 );
   try
   {
      QPainter painter( &picture );
      PaintViewport( painter, picture.rect() );
   }
   catch ( ... )
   {
      model = kept;
      throw;
   }
   model = kept;
   return picture;
}

QRect ImageWindowWidget::ViewportArea( const pcl::DRect& rect ) const
{
   const pcl::DRect v = m_window.Viewport().ImageToViewport( rect );
   // Held to just beyond the viewport first: an image rectangle may reach
   // the ends of the int32 range, where a QRect can be neither made nor
   // widened.
   const auto held = []( double at, int length ) { return std::clamp( at, -2.0, length + 2.0 ); };
   const QPointF topLeft( held( v.x0, viewport()->width() ), held( v.y0, viewport()->height() ) );
   const QPointF bottomRight( held( v.x1, viewport()->width() ), held( v.y1, viewport()->height() ) );
   const QRect area = QRectF( topLeft, bottomRight ).toAlignedRect().adjusted( -1, -1, 1, 1 );
   return area.intersected( viewport()->rect() );
}

void ImageWindowWidget::RegenerateImageRect( const pcl::DRect& rect )
{
   Rerender( ViewportArea( rect ) );
}

// Only the drawing over the image changes: the rendered image serves.
void ImageWindowWidget::UpdateImageRect( const pcl::DRect& rect )
{
   m_repaints.Request( ViewportArea( rect ) );
}

void ImageWindowWidget::RegenerateViewport()
{
   const Viewport& model = m_window.Viewport();
   if ( horizontalScrollBar()->maximum() != std::max( 0, model.ContentWidth() - model.Width() )
        || verticalScrollBar()->maximum() != std::max( 0, model.ContentHeight() - model.Height() ) )
      UpdateScrollBars();
   Rerender( viewport()->rect() );
}

void ImageWindowWidget::BringToFront()
{
   emit Activated( this );
}

// The viewport's pixels are logical ones, which Qt scales to the screen's
// own: a module draws in them as on a screen of ratio 1, so that its cursor
// and the margins it asks to repaint are the widths it means, not the
// screen's ratio times them.
double ImageWindowWidget::DisplayPixelRatio() const
{
   return 1;
}

// --- Events -------------------------------------------------------------------

pcl::DPoint ImageWindowWidget::ImagePosition( const QPointF& viewportPosition ) const
{
   return m_window.Viewport().ViewportToImage( pcl::DPoint{ viewportPosition.x(), viewportPosition.y() } );
}

bool ImageWindowWidget::viewportEvent( QEvent* event )
{
   if ( !m_attached )
      return QAbstractScrollArea::viewportEvent( event );
   if ( event->type() == QEvent::Enter )
   {
      m_pointer = static_cast<const QEnterEvent&>( *event ).position();
      m_pointerInside = true;
      DeliverPointer( m_pointer );
   }
   else if ( event->type() == QEvent::Leave )
   {
      m_pointerInside = false;
      DynamicMode::Instance().MouseLeave( CurrentView() );
   }
   return QAbstractScrollArea::viewportEvent( event );
}

// The image under a still pointer changes (a zoom, a scroll) and a pointer
// comes in where it is now, which may be far from where it left (a menu
// closed over the image, a window above went away): the interface hears of
// the pointer's place, so its drawing follows the pointer rather than show
// where the pointer was last seen. While an execution runs the interface
// hears no moves, and an enter alone would have it draw at the old place:
// it hears of the pointer once the execution has ended.
void ImageWindowWidget::FollowPointer()
{
   if ( m_attached && m_pointerInside )
      DeliverPointer( m_pointer );
}

void ImageWindowWidget::DeliverPointer( const QPointF& at )
{
   if ( RunningExecutions::Instance().IsRunning() )
      return;
   DynamicMode& mode = DynamicMode::Instance();
   mode.MouseEnter( CurrentView() );
   mode.MouseMove( CurrentView(), ImagePosition( at ), PlatformButtons( m_strokeButtons ),
                   PlatformModifiers( QGuiApplication::keyboardModifiers() ) );
}

void ImageWindowWidget::mousePressEvent( QMouseEvent* event )
{
   m_pointer = event->position();
   DynamicMode::Instance().MousePress( CurrentView(), ImagePosition( event->position() ),
                                       PlatformButton( event->button() ), PlatformButtons( event->buttons() ),
                                       PlatformModifiers( event->modifiers() ) );
   m_strokeButtons |= event->button();
   NoteWorkElsewhere();
}

namespace
{

// The windows whose views the interface in dynamic mode works on: those with
// a dynamic target, except those that are targets only as the mask of such
// a window.
std::vector<const ImageWindow*> WorkedWindows()
{
   const DynamicTargets& targets = DynamicTargets::Instance();
   const auto& windows = Workspace::Instance().Windows();
   std::vector<const ImageWindow*> worked;
   for ( const auto& window : windows )
   {
      const bool maskOfWorked = std::any_of( windows.begin(), windows.end(), [&]( const auto& other ) {
         return other->Mask() == window.get() && targets.AnyIn( *other );
      } );
      if ( targets.AnyIn( *window ) && !maskOfWorked )
         worked.push_back( window.get() );
   }
   return worked;
}

} // namespace

// A press on a view the interface in dynamic mode does not work on changes
// nothing: the status bar says why and what to do. While an execution runs
// the press was refused with its own message.
void ImageWindowWidget::NoteWorkElsewhere()
{
   const DynamicMode& mode = DynamicMode::Instance();
   const InterfaceWindow* window = InterfaceRegistry::Instance().WindowOf( mode.Interface() );
   if ( window == nullptr || RunningExecutions::Instance().IsRunning() )
      return;
   const std::vector<const ImageWindow*> worked = WorkedWindows();
   if ( worked.empty()
        || ( DynamicTargets::Instance().Contains( CurrentView() )
             && std::find( worked.begin(), worked.end(), &m_window ) != worked.end() ) )
      return;
   std::string names;
   for ( const ImageWindow* other : worked )
      names += ( names.empty() ? "'" : ", '" ) + other->Id() + "'";
   QStatusTipEvent note( tr( "%1 works on %2: press there, or end its session (Execute or Cancel) to work on '%3'." )
                            .arg( QString::fromStdString( window->Id() ), QString::fromStdString( names ),
                                  QString::fromStdString( m_window.Id() ) ) );
   QGuiApplication::sendEvent( this->window(), &note );
}

void ImageWindowWidget::mouseReleaseEvent( QMouseEvent* event )
{
   m_pointer = event->position();
   m_strokeButtons |= event->button();  // a release ends a stroke whichever press began it
   EndStrokesNotHeld( event->buttons(), event->position(), event->modifiers() );
}

// A move without the button of a stroke means that its release went
// elsewhere (a message box, a dialog or another window took it): the stroke
// ends there, before the move, which then paints nothing.
void ImageWindowWidget::mouseMoveEvent( QMouseEvent* event )
{
   m_pointer = event->position();
   EndStrokesNotHeld( event->buttons(), event->position(), event->modifiers() );
   DynamicMode::Instance().MouseMove( CurrentView(), ImagePosition( event->position() ),
                                      PlatformButtons( event->buttons() ), PlatformModifiers( event->modifiers() ) );
}

// The view loses the keyboard to another window, which takes the pointer's
// events from now on (a message box, a dialog): a stroke ends here.
void ImageWindowWidget::focusOutEvent( QFocusEvent* event )
{
   EndStrokesNotHeld( Qt::NoButton, m_pointer, QGuiApplication::keyboardModifiers() );
   QAbstractScrollArea::focusOutEvent( event );
}

// While an execution runs the interface hears no release (DynamicMode holds
// it back): the button counts as held for the interface until a release
// reaches it, at the next move without it.
void ImageWindowWidget::EndStrokesNotHeld( Qt::MouseButtons held, const QPointF& at,
                                           Qt::KeyboardModifiers modifiers )
{
   const Qt::MouseButtons ended = m_strokeButtons & ~held;
   for ( unsigned bit = 1; ended != Qt::NoButton && bit <= Qt::MaxMouseButton; bit <<= 1 )
      if ( ended.testFlag( Qt::MouseButton( bit ) ) )
         DynamicMode::Instance().MouseRelease( CurrentView(), ImagePosition( at ), PlatformButton( Qt::MouseButton( bit ) ),
                                               PlatformButtons( held ), PlatformModifiers( modifiers ) );
   if ( !RunningExecutions::Instance().IsRunning() )
      m_strokeButtons &= held;
}

void ImageWindowWidget::dragEnterEvent( QDragEnterEvent* event )
{
   if ( m_attached && NewInstanceSource( *event->mimeData() ) != nullptr )
      event->acceptProposedAction();
}

void ImageWindowWidget::dragMoveEvent( QDragMoveEvent* event )
{
   if ( m_attached && NewInstanceSource( *event->mimeData() ) != nullptr )
      event->acceptProposedAction();
}

void ImageWindowWidget::dropEvent( QDropEvent* event )
{
   InterfaceWindow* source = m_attached ? NewInstanceSource( *event->mimeData() ) : nullptr;
   if ( source == nullptr )
      return;
   event->acceptProposedAction();
   ApplyNewInstance( *source, m_window );
}

bool ImageWindowWidget::OfferKey( const QKeyEvent& event )
{
   return DynamicMode::Instance().KeyPress( CurrentView(), PlatformKey( event.key() ),
                                            PlatformModifiers( event.modifiers() ) );
}

// Qt asks the focus widget first whether it takes a key before the host's
// shortcuts get it: the interface is asked then, and a key it consumes
// reaches no shortcut.
bool ImageWindowWidget::event( QEvent* event )
{
   if ( event->type() == QEvent::ShortcutOverride && m_attached )
   {
      const auto& keyEvent = static_cast<const QKeyEvent&>( *event );
      m_offeredKey = keyEvent.key();
      m_offeredKeyConsumed = OfferKey( keyEvent );
      if ( m_offeredKeyConsumed )
      {
         event->accept();
         return true;
      }
   }
   const bool handled = QAbstractScrollArea::event( event );
   // The area lays out its scroll bars and viewport for the bars it had; a
   // window grown so that its viewport keeps its size (a bar less) hears of
   // no viewport resize, yet may need no bar any more.
   if ( event->type() == QEvent::Resize )
      UpdateScrollBars();
   return handled;
}

void ImageWindowWidget::keyPressEvent( QKeyEvent* event )
{
   const bool offered = m_offeredKey == event->key();
   const bool consumed = offered ? m_offeredKeyConsumed : OfferKey( *event );
   m_offeredKey = 0;
   m_offeredKeyConsumed = false;
   if ( consumed )
      event->accept();
   else
      QAbstractScrollArea::keyPressEvent( event );
}

} // namespace corvane_host
