/*
 * Appends a default extension to a path whose last component, as std::filesystem splits it, has
 * none.
 */
#include "files/FileNames.h"

#include <filesystem>

namespace corvane_host
{

std::string WithDefaultExtension( const std::string& path, const std::string& extension )
{
   const std::filesystem::path name = std::filesystem::path( path ).filename();
   // A path ending in "/" has an empty file name and is kept as given.
   if ( name.empty() || name.has_extension() )
      return path;
   return path + extension;
}

} // namespace corvane_host
