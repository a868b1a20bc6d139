#pragma once

#include "CommandLine.h"

namespace corvane_host
{

// corvane-host demo [FOLDER]: executes a built-in instance on a built-in sky,
// once without and once with a built-in mask, and writes the images as FITS
// and 8-bit PNG previews into FOLDER (demo-output by default).
int RunDemo( const CommandLine& line );

} // namespace corvane_host
