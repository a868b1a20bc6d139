#pragma once

#include "commands/CommandLine.h"

#include <string>

namespace corvane_host
{

class LoadedModule;

// Runs an event script, at path with the given text, on the loaded module;
// 0 when it completed.
using DemoScriptRunner = int ( * )( const LoadedModule& module, const std::string& path, const std::string& text );

// corvane-host demo [FOLDER]: executes a built-in instance on a built-in sky,
// once without and once with a built-in mask, and writes the images as FITS
// and 8-bit PNG previews into FOLDER (demo-output by default). Then it paints
// an interactive session on the sky from a built-in event script (written
// there too) through runScript, with pictures of each step, commits it and
// drops its new instance on the sky at twice the size.
int RunDemo( const CommandLine& line, DemoScriptRunner runScript );

} // namespace corvane_host
