#pragma once

#include <QSize>

#include <string>
#include <vector>

class QDockWidget;
class QMainWindow;
class QMdiArea;
class QMdiSubWindow;
class QScreen;

namespace corvane_host
{

// Where the host's windows go on the screen, so that none hides another: the
// main window within the screen's available area, image windows at their
// image's size where it fits, each new one below and to the right of the
// title bars of those open (a cascade), none beyond the image area.

// The main window's first size: most of the screen's available area, so that
// its frame and status bar stay on the screen.
QSize InitialMainWindowSize( const QScreen& screen );

// Places a new image window in the area: at its own size (that of its image
// and frame) where the area has room, below and right of every open window's
// title bar.
void PlaceImageWindow( QMdiArea& area, QMdiSubWindow& window );

// Image windows that reach beyond the area (it became smaller: an interface
// window opened beside it) shrink to fit it, keeping their places.
void FitImageWindows( QMdiArea& area );

// What a person could not see: the main window beyond the screen's available
// area, an image window's title bar under another window, an image window
// beyond the area or with scroll bars short of the area's edge, a tool
// window wider than its contents need. Empty when all is seen.
std::vector<std::string> LayoutFaults( const QMainWindow& main, const QMdiArea& area,
                                       const std::vector<const QDockWidget*>& toolWindows );

} // namespace corvane_host
