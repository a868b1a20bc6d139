#pragma once

#include "CommandLine.h"
#include "script/ScriptLines.h"

#include <filesystem>
#include <vector>

namespace corvane_host
{

class LoadedModule;

// corvane-host script FILE: the interactive host on Qt's offscreen platform,
// driven by an event script (see ScriptDriver). A fault stops the script
// with FILE:LINE: message on stderr and exit status 1.
int RunScript( const CommandLine& line );

// Follows the commands on a new main window of the module, on Qt's offscreen
// platform unless QT_QPA_PLATFORM chooses another, file paths relative to the
// folder. Throws ScriptError, with the line at fault.
void RunScriptLines( const LoadedModule& module, const std::vector<ScriptLine>& lines,
                     const std::filesystem::path& folder );

} // namespace corvane_host
