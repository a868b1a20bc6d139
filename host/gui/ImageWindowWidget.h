#pragma once

#include "core/WindowDisplay.h"
#include "gui/CellRegion.h"
#include "gui/ImageRendering.h"
#include "gui/RepaintPacer.h"

#include <QAbstractScrollArea>
#include <QEnterEvent>
#include <QImage>
#include <QRegion>

namespace corvane_host
{

class ImageWindow;
class View;

// The widget of an image window: shows the window's current view through
// the window's viewport (zoom and scroll), with the mask as a tinted overlay
// when asked, and the drawing of an interface in dynamic mode over it. It is
// the window's display, so the host's redraw requests repaint just their
// rectangles, at most once per frame of the screen. Mouse and key events on the viewport go,
// in image coordinates and the platform's codes, to the interface in
// dynamic mode; a key it does not consume goes on to the host. The
// interface hears the end of every press it heard, also when a message box,
// a dialog or another window took the release, and learns where the pointer
// is whenever the image under a still pointer changes. A new
// instance dragged from an interface window and dropped on it is executed
// on the window's main view.
class ImageWindowWidget : public QAbstractScrollArea, public WindowDisplay
{
   Q_OBJECT

public:
   explicit ImageWindowWidget( ImageWindow& window, QWidget* parent = nullptr );
   ~ImageWindowWidget() override;

   ImageWindow& Window() const { return m_window; }

   // The window is closing: the widget stops being its display and shows
   // nothing more until it is deleted.
   void Detach();

   void SetZoom( double zoom );
   void ZoomToFit();
   void ZoomIn();
   void ZoomOut();

   bool IsMaskShown() const { return m_maskShown; }
   void ShowMask( bool show );

   // The current view as a person sees it at zoom 1, the interface's
   // dynamic drawing included. Throws std::bad_alloc when memory runs out.
   QImage RenderAtZoomOne();

   QSize sizeHint() const override;

   // The interface in dynamic mode hears where the pointer is now, when it
   // is over the viewport: after what held its events back (an execution)
   // has ended.
   void FollowPointer();

   // Some area asked for waits for the next frame to be repainted.
   bool RepaintPending() const { return m_repaints.Pending(); }

   // WindowDisplay
   void RegenerateImageRect( const pcl::DRect& rect ) override;
   void UpdateImageRect( const pcl::DRect& rect ) override;
   void RegenerateViewport() override;
   void BringToFront() override;
   double DisplayPixelRatio() const override;

signals:
   void Activated( ImageWindowWidget* widget );

protected:
   bool event( QEvent* event ) override;
   bool viewportEvent( QEvent* event ) override;
   void paintEvent( QPaintEvent* event ) override;
   void resizeEvent( QResizeEvent* event ) override;
   void scrollContentsBy( int dx, int dy ) override;
   void mousePressEvent( QMouseEvent* event ) override;
   void mouseReleaseEvent( QMouseEvent* event ) override;
   void mouseMoveEvent( QMouseEvent* event ) override;
   void keyPressEvent( QKeyEvent* event ) override;
   void focusOutEvent( QFocusEvent* event ) override;
   void dragEnterEvent( QDragEnterEvent* event ) override;
   void dragMoveEvent( QDragMoveEvent* event ) override;
   void dropEvent( QDropEvent* event ) override;

private:
   View& CurrentView() const;
   pcl::DPoint ImagePosition( const QPointF& viewportPosition ) const;
   // Paints a rectangle of the viewport: the image, then the dynamic drawing.
   void PaintViewport( QPainter& painter, const QRect& rect );
   void PaintDynamicDrawing( QPainter& painter, const QRect& rect );
   // The image under a rectangle of the viewport, rendered from its samples.
   QImage RenderRect( const QRect& rect ) const;
   // The mask overlay shown, if any.
   MaskOverlay Overlay() const;
   // Brings the kept rendering up to date under the region and makes sure of
   // the memory Qt's painting needs. False when memory is short.
   bool ReadyToPaint( const QRegion& region );
   // The kept rendering is of the current view, at the viewport's size.
   bool RenderedFits() const;
   // Brings the parts of the kept rendering inside the rectangle up to date;
   // throws std::bad_alloc when memory runs out.
   void RenderStaleParts( const QRect& rect );
   // A new kept rendering at the viewport's size, all of it stale.
   void RenderAnew();
   // The pixels under the area changed: rendered anew at the next paint.
   void Rerender( const QRect& area );
   // A rectangle of the image as the viewport area that shows it.
   QRect ViewportArea( const pcl::DRect& rect ) const;
   QSize ViewportSizeWithNeededBars() const;
   void UpdateScrollBars();
   // The pointer over the viewport at a place, told as an enter and a move.
   void DeliverPointer( const QPointF& at );
   // Ends, with a release at the place, each stroke whose button is not
   // among the buttons held.
   void EndStrokesNotHeld( Qt::MouseButtons held, const QPointF& at, Qt::KeyboardModifiers modifiers );
   // After a press: the status bar says so when the interface in dynamic
   // mode works on other views.
   void NoteWorkElsewhere();
   // Offers a key to the interface in dynamic mode; true when consumed.
   bool OfferKey( const QKeyEvent& event );

   ImageWindow& m_window;
   // The image as rendered in the viewport, kept between paints so that a
   // repaint of the dynamic drawing alone reads no image samples; the stale
   // region is what must be rendered anew.
   QImage m_rendered;
   CellRegion m_stale;
   const View* m_renderedView = nullptr;
   RepaintPacer m_repaints;
   bool m_attached = true;
   bool m_maskShown = false;
   // Where the pointer was last seen on the viewport, and whether it is over
   // it (between an enter and a leave).
   QPointF m_pointer;
   bool m_pointerInside = false;
   // The buttons whose press went to the interface and whose release has not
   // reached it yet.
   Qt::MouseButtons m_strokeButtons;
   // The key the shortcut override offered already, so its key press does
   // not offer it again; and whether the interface consumed it.
   int m_offeredKey = 0;
   bool m_offeredKeyConsumed = false;
};

} // namespace corvane_host
