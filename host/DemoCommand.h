#pragma once

#include "CommandLine.h"

#include <filesystem>
#include <functional>
#include <string>

namespace corvane_host
{

// corvane-host demo [FOLDER]: executes a built-in instance on a built-in sky,
// once without and once with a built-in mask, and writes the images as FITS
// and 8-bit PNG previews into FOLDER (demo-output by default). A further
// picture, when given, is written last into the folder by the function,
// which returns its file name.
class LoadedModule;
using DemoPicture = std::function<std::string( const LoadedModule& module, const std::filesystem::path& folder )>;
int RunDemo( const CommandLine& line, const DemoPicture& morePicture = {} );

} // namespace corvane_host
