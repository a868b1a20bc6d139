/*
 * Inspects the live widget tree of the main window for layout problems a person would notice, and
 * returns one sentence per problem. LayoutFaults runs three independent checks that append to one
 * list. The first compares the main window's frame with the screen's available area. The second
 * compares each visible image window with the image area and with the windows stacked above it.
 * The third compares each tool window with its minimum size hint. The image-window check runs only
 * when the central widget is a QMdiArea.
 */
#include "script/LayoutCheck.h"

#include "gui/WindowLayout.h"

#include <QAbstractScrollArea>
#include <QDockWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QScrollBar>

namespace corvane_host
{

namespace
{

QRect TitleBar( const QMdiSubWindow& window )
{
   // A strip across the top of the subwindow whose height comes from TitleHeight, in the same
   // parent coordinates as geometry(), so it can be intersected with sibling geometries.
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

void CheckMainWindow( const QMainWindow& main, std::vector<std::string>& faults )
{
   const QRect available = main.screen()->availableGeometry();
   // frameGeometry includes the window decorations, so a title bar pushed off the screen is caught
   // even when the client area fits.
   if ( !available.contains( main.frameGeometry() ) )
      faults.push_back( "the main window (" + Text( main.frameGeometry() ) + ") reaches beyond the screen's available area ("
                        + Text( available ) + ")" );
}

void CheckImageWindows( const QMdiArea& area, std::vector<std::string>& faults )
{
   const QRect room = area.viewport()->rect();
   const QList<QMdiSubWindow*> stack = area.subWindowList( QMdiArea::StackingOrder );  // bottom first
   // Hidden windows are skipped both as the window checked and, below, as the window that might
   // cover it.
   for ( qsizetype i = 0; i < stack.size(); ++i )
   {
      const QMdiSubWindow& window = *stack[i];
      if ( !window.isVisible() )
         continue;
      if ( !room.contains( window.geometry() ) )
         faults.push_back( "the window '" + Title( window ) + "' (" + Text( window.geometry() )
                           + ") reaches beyond the image area (" + Text( room ) + ")" );
      // Only windows later in the bottom-first stack can cover window i; with A, B, C from the
      // bottom, A is tested against B and C, B against C, and C against none.
      for ( qsizetype j = i + 1; j < stack.size(); ++j )
         if ( stack[j]->isVisible() && stack[j]->geometry().intersects( TitleBar( window ) ) )
            faults.push_back( "the window '" + Title( *stack[j] ) + "' hides the title of '" + Title( window ) + "'" );
      const auto* view = qobject_cast<const QAbstractScrollArea*>( window.widget() );
      if ( view == nullptr )
         continue;
      // QRect::right() is x + width - 1, so a window ending on the viewport's last column counts
      // as reaching it; scroll bars are accepted only on a window that already reaches that edge
      // and so could not have grown.
      const bool reachesRight = window.geometry().right() >= room.right();
      const bool reachesBottom = window.geometry().bottom() >= room.bottom();
      if ( ( view->horizontalScrollBar()->isVisible() && !reachesRight )
           || ( view->verticalScrollBar()->isVisible() && !reachesBottom ) )
         faults.push_back( "the window '" + Title( window ) + "' (" + Text( window.geometry() )
                           + ") shows scroll bars short of the image area's edge" );
   }
}

void CheckToolWindows( const QMainWindow& main, std::vector<std::string>& faults )
{
   // Only direct children of the main window are checked; a dock whose width equals its minimum
   // hint passes, and only wider ones are reported.
   for ( const QDockWidget* tool : main.findChildren<const QDockWidget*>( Qt::FindDirectChildrenOnly ) )
      if ( tool->isVisible() && tool->width() > tool->minimumSizeHint().width() )
         faults.push_back( "the tool window '" + Title( *tool ) + "' is " + std::to_string( tool->width() )
                           + " pixels wide, its contents need " + std::to_string( tool->minimumSizeHint().width() ) );
}

} // namespace

std::vector<std::string> LayoutFaults( const QMainWindow& main )
{
   std::vector<std::string> faults;
   CheckMainWindow( main, faults );
   if ( const auto* area = qobject_cast<const QMdiArea*>( main.centralWidget() ) )
      CheckImageWindows( *area, faults );
   CheckToolWindows( main, faults );
   return faults;
}

} // namespace corvane_host
