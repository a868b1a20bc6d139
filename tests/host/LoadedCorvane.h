#pragma once

#include "core/ModuleLoader.h"

#include <fstream>
#include <sstream>
#include <string>

// The built Corvane module, loaded once into this test program through the
// host's loader; a library installs only once per process.
inline const corvane_host::LoadedModule& LoadedCorvane()
{
   static const corvane_host::LoadedModule module = corvane_host::LoadedModule::Load( CORVANE_MODULE_PATH );
   return module;
}

inline std::string FixtureText( const std::string& name )
{
   std::ifstream file( std::string( CORVANE_HOST_FIXTURES ) + "/" + name, std::ios::binary );
   std::ostringstream text;
   text << file.rdbuf();
   return text.str();
}
