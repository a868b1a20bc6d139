#include "gui/WindowLayout.h"

#include <QAbstractScrollArea>
#include <QDockWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QScrollBar>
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

// The height of a window's title bar and upper frame: where its contents
// begin.
int TitleHeight( const QMdiSubWindow& window )
{
   return window.contentsMargins().top();
}

QRect TitleBar( const QMdiSubWindow& window )
{
   return QRect( window.pos(), QSize( window.width(), TitleHeight( window ) ) );
}

std::string Title( const QWidget& window )
{
   return window.windowTitle().toStdString();
}

std::string Text( const QRect& rect )
{
   return std::to_string( rect.width() ) + " x " + std::to_string( rect.height() ) + " at "
          + std::to_string( rect.x() ) + ", " + std::to_string( rect.y() );
}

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
      if ( !window->isMaximized() && !room.contains( window->geometry() ) )
         window->resize( SizeInArea( area, *window, window->pos(), window->size() ) );
}

std::vector<std::string> LayoutFaults( const QMainWindow& main, const QMdiArea& area,
                                       const std::vector<const QDockWidget*>& toolWindows )
{
   std::vector<std::string> faults;
   const QRect available = main.screen()->availableGeometry();
   if ( !available.contains( main.frameGeometry() ) )
      faults.push_back( "the main window (" + Text( main.frameGeometry() ) + ") reaches beyond the screen's available area ("
                        + Text( available ) + ")" );

   const QRect room = area.viewport()->rect();
   const QList<QMdiSubWindow*> stack = area.subWindowList( QMdiArea::StackingOrder );  // bottom first
   for ( qsizetype i = 0; i < stack.size(); ++i )
   {
      const QMdiSubWindow& window = *stack[i];
      if ( !window.isVisible() )
         continue;
      if ( !room.contains( window.geometry() ) )
         faults.push_back( "the window '" + Title( window ) + "' (" + Text( window.geometry() )
                           + ") reaches beyond the image area (" + Text( room ) + ")" );
      for ( qsizetype j = i + 1; j < stack.size(); ++j )
         if ( stack[j]->isVisible() && stack[j]->geometry().intersects( TitleBar( window ) ) )
            faults.push_back( "the window '" + Title( *stack[j] ) + "' hides the title of '" + Title( window ) + "'" );
      const auto* view = qobject_cast<const QAbstractScrollArea*>( window.widget() );
      if ( view == nullptr )
         continue;
      const bool reachesRight = window.geometry().right() >= room.right();
      const bool reachesBottom = window.geometry().bottom() >= room.bottom();
      if ( ( view->horizontalScrollBar()->isVisible() && !reachesRight )
           || ( view->verticalScrollBar()->isVisible() && !reachesBottom ) )
         faults.push_back( "the window '" + Title( window ) + "' (" + Text( window.geometry() )
                           + ") shows scroll bars short of the image area's edge" );
   }

   for ( const QDockWidget* tool : toolWindows )
      if ( tool->isVisible() && tool->width() > tool->minimumSizeHint().width() )
         faults.push_back( "the tool window '" + Title( *tool ) + "' is " + std::to_string( tool->width() )
                           + " pixels wide, its contents need " + std::to_string( tool->minimumSizeHint().width() ) );
   return faults;
}

} // namespace corvane_host
