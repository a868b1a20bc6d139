#pragma once

#include <ostream>

namespace corvane_host
{

class LoadedModule;

// Prints the module's metadata, each process with its parameter tree (in
// order, with types, defaults and declared ranges) and each interface.
void PrintModuleReport( const LoadedModule& module, std::ostream& out );

} // namespace corvane_host
