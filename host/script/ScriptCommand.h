#pragma once

#include "commands/CommandLine.h"

#include <string>

namespace corvane_host
{

// corvane-host script FILE: the interactive host on Qt's offscreen platform,
// driven by an event script (see ScriptDriver). A fault stops the script
// with FILE:LINE: message on stderr and exit status 1.
int RunScript( const CommandLine& line );

class LoadedModule;

// The same with a loaded module: the script at path, whose text is given.
// The demo runs its session this way.
int RunScriptText( const LoadedModule& module, const std::string& path, const std::string& text );

} // namespace corvane_host
