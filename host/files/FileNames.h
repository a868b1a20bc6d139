#pragma once

#include <string>

namespace corvane_host
{

// The path with the extension (".fits", say) added when its file name has
// none, as a person who types "sky" in a save dialog means "sky.fits". A
// name that has one, whatever it is, is kept as typed.
std::string WithDefaultExtension( const std::string& path, const std::string& extension );

} // namespace corvane_host
