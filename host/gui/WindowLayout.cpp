#include "gui/WindowLayout.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QStyle>

#include <algorithm>

namespace corvane_host
{

namespace
{

// The main window's share of the available area in each direction; the rest
// leaves room for the frame a window manager adds.
constexpr double screenShare = 0.9;

// The least a placed image window keeps of the area in each direction; a
// cascade that would leave less starts again at the area's edge.
constexpr int leastRoom = 160;

// A window the area shrank keeps the size it had (wanted) and the size it
// was given (given): while it still has the given one, it gets the wanted
// one back as the area grows.
const char* const wantedSizeProperty = "corvaneWantedSize";
const char* const givenSizeProperty = "corvaneGivenSize";

// The window's size around its contents' own size: an image window's is its
// image's at the current zoom, with the frame of its view.
QSize OwnSize( const QMdiSubWindow& window )
{
   const QMargins margins = window.contentsMargins();
   return window.widget()->sizeHint() + QSize( margins.left() + margins.right(), margins.top() + margins.bottom() );
}

// The size a window may have at a place of the area: its own, held within
// the area, and no smaller than the window allows.
QSize Bounded( const QMdiArea& area, const QMdiSubWindow& window, const QPoint& at, const QSize& size )
{
   const QSize room = area.viewport()->size() - QSize( at.x(), at.y() );
   return size.boundedTo( room ).expandedTo( window.minimumSizeHint() );
}

// The size a window may have at a place of the area, for a wanted size. A
// window cut short in one direction shows a scroll bar there, which takes
// room from the other direction: that room is given back where the area has
// it, so that the one bar does not bring the other.
QSize SizeInArea( const QMdiArea& area, const QMdiSubWindow& window, const QPoint& at, QSize wanted )
{
   const QSize bounded = Bounded( area, window, at, wanted );
   const int bar = window.style()->pixelMetric( QStyle::PM_ScrollBarExtent, nullptr, &window );
   if ( bounded.height() < wanted.height() )
      wanted.rwidth() += bar;
   if ( bounded.width() < wanted.width() )
      wanted.rheight() += bar;
   return Bounded( area, window, at, wanted );
}

} // namespace

QSize InitialMainWindowSize( const QScreen& screen )
{
   return screen.availableSize() * screenShare;
}

void PlaceImageWindow( QMdiArea& area, QMdiSubWindow& window )
{
   const int step = TitleHeight( window );
   QPoint at( 0, 0 );
   for ( const QMdiSubWindow* other : area.subWindowList() )
      if ( other != &window && other->isVisible() )
         at = QPoint( std::max( at.x(), other->x() + step ), std::max( at.y(), other->y() + step ) );
   const QSize room = area.viewport()->size();
   if ( at.x() > room.width() - leastRoom )
      at.setX( 0 );
   if ( at.y() > room.height() - leastRoom )
      at.setY( 0 );
   window.setGeometry( QRect( at, SizeInArea( area, window, at, OwnSize( window ) ) ) );
}

void FitImageWindows( QMdiArea& area )
{
   const QRect room = area.viewport()->rect();
   for ( QMdiSubWindow* window : area.subWindowList() )
   {
      if ( window->isMaximized() )
         continue;
      const QSize wantedBefore = window->property( wantedSizeProperty ).toSize();
      const bool shrunk = wantedBefore.isValid() && window->size() == window->property( givenSizeProperty ).toSize();
      if ( !shrunk && room.contains( window->geometry() ) )
         continue;
      const QSize wanted = shrunk ? wantedBefore : window->size();
      window->resize( SizeInArea( area, *window, window->pos(), wanted ) );
      const bool whole = window->size() == wanted;
      window->setProperty( wantedSizeProperty, whole ? QVariant() : QVariant( wanted ) );
      window->setProperty( givenSizeProperty, whole ? QVariant() : QVariant( window->size() ) );
   }
}

int TitleHeight( const QMdiSubWindow& window )
{
   return window.contentsMargins().top();
}

} // namespace corvane_host
