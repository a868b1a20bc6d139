#pragma once

#include "commands/CommandLine.h"

#include <memory>

class QApplication;

namespace corvane_host
{

// The Qt application of the interactive commands; offscreen puts it on Qt's
// offscreen platform unless QT_QPA_PLATFORM chooses one. The toolkit's
// chatter is kept from the terminal (see ToolkitMessages).
std::unique_ptr<QApplication> CreateApplication( bool offscreen );

// corvane-host gui [IMAGE.fits ...]: the main window, with the images open.
int RunGui( const CommandLine& line );

} // namespace corvane_host
