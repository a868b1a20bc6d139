#pragma once

#include <filesystem>
#include <string>

namespace corvane_host
{

class LoadedModule;

// A picture of the module's interface window in a painting session on the
// demo's sky (sky.fits in the folder): a few strokes painted with the mouse,
// one of them undone. Written as interface.png into the folder, whose name
// it returns; throws pcl::Error.
std::string WriteDemoInterfacePicture( const LoadedModule& module, const std::filesystem::path& folder );

} // namespace corvane_host
