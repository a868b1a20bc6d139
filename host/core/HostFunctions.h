#pragma once

#include "platform/HostApi.h"

#include <vector>

namespace corvane_host
{

// The host functions a module resolves by name during initialisation (see
// platform/HostApi.h); null for an unknown name.
pcl::HostFunction ResolveHostFunction( const char* name );

// The names of every host function.
std::vector<const char*> HostFunctionNames();

// The module object handed over through "Module/Install" since the last call,
// or null; the loader collects it after initialisation.
pcl::MetaModule* TakeInstalledModule() noexcept;

} // namespace corvane_host
