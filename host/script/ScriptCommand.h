#pragma once

#include "CommandLine.h"

namespace corvane_host
{

// corvane-host script FILE: the interactive host on Qt's offscreen platform,
// driven by an event script (see ScriptDriver). A fault stops the script
// with FILE:LINE: message on stderr and exit status 1.
int RunScript( const CommandLine& line );

} // namespace corvane_host
