#pragma once

#include <string>
#include <string_view>

namespace corvane_host
{

// The whole content of a file. Throws pcl::Error naming the file.
std::string ReadTextFile( const std::string& path );

// Writes text to a temporary file beside path and renames it over path, so a
// failure never leaves a half-written or clobbered file. Throws pcl::Error.
void WriteFileAtomically( const std::string& path, std::string_view text );

} // namespace corvane_host
