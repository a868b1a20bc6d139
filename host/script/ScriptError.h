#pragma once

#include <string>

namespace corvane_host
{

// A fault of the script: a command the driver cannot follow or an
// expectation that failed.
struct ScriptError
{
   std::string message;
   int line = 0;  // the line at fault when not the current one
};

} // namespace corvane_host
