#pragma once

#include <string>
#include <vector>

namespace corvane_host
{

// A command line the program cannot follow: reported with the usage text.
struct UsageError
{
   std::string message;
};

// The module to load, the command and the command's own arguments.
struct CommandLine
{
   std::string modulePath;
   std::string command;
   std::vector<std::string> arguments;
};

} // namespace corvane_host
