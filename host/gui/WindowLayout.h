#pragma once

#include <QSize>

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
// window opened beside it, the main window shrank) shrink to fit it, keeping
// their places; as it grows again they get back the sizes they had, unless
// they were given other sizes meanwhile.
void FitImageWindows( QMdiArea& area );

// The height of a window's title bar and upper frame: where its contents
// begin.
int TitleHeight( const QMdiSubWindow& window );

} // namespace corvane_host
