#pragma once

#include "core/ModuleLoader.h"

// The built Corvane module, loaded once into the benchmark program through
// the host's loader: a library installs only once per process.
inline const corvane_host::LoadedModule& LoadedCorvane()
{
   static const corvane_host::LoadedModule module = corvane_host::LoadedModule::Load( CORVANE_MODULE_PATH );
   return module;
}
