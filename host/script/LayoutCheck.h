#pragma once

#include <string>
#include <vector>

class QMainWindow;

namespace corvane_host
{

// What a person could not see of the main window's windows (the check
// behind expect-layout): the main window beyond the screen's available
// area, an image window's title bar under another window, an image window
// beyond the image area (the main window's multiple-document area) or with
// scroll bars short of the area's edge, a tool window wider than its
// contents need. Empty when all is seen.
std::vector<std::string> LayoutFaults( const QMainWindow& main );

} // namespace corvane_host
