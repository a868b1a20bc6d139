// corvane-host: a headless host for the Corvane module. Loads the module
// library, and runs one command on it.

#include "InstanceStore.h"
#include "ModuleLoader.h"
#include "ModuleReport.h"
#include "TextFiles.h"

#include "platform/Error.h"

#include <iostream>
#include <string>
#include <vector>

namespace
{

constexpr int usageExitCode = 2;
constexpr int failureExitCode = 1;

const char* usageText =
   "usage: corvane-host [--module PATH] COMMAND [ARGUMENTS]\n"
   "\n"
   "commands:\n"
   "  info                          the module's metadata, process, parameters and interface\n"
   "  demo                          the same as info, for now\n"
   "  instance IN.json -o OUT.json  restore a stored instance and store it again\n"
   "\n"
   "--module PATH loads the module library at PATH instead of the Corvane-pxm.so\n"
   "beside this program.\n";

struct UsageError
{
   std::string message;
};

struct CommandLine
{
   std::string modulePath;
   std::string command;
   std::vector<std::string> arguments;
};

CommandLine ParseCommandLine( int argc, char** argv )
{
   CommandLine line;
   line.modulePath = corvane_host::DefaultModulePath();
   for ( int i = 1; i < argc; ++i )
   {
      std::string argument = argv[i];
      if ( argument == "--module" )
      {
         if ( ++i == argc )
            throw UsageError{ "--module needs a path" };
         line.modulePath = argv[i];
      }
      else if ( line.command.empty() )
         line.command = argument;
      else
         line.arguments.push_back( argument );
   }
   if ( line.command.empty() )
      throw UsageError{ "no command given" };
   return line;
}

int RunInfo( const CommandLine& line )
{
   if ( !line.arguments.empty() )
      throw UsageError{ line.command + " takes no arguments" };
   corvane_host::LoadedModule module = corvane_host::LoadedModule::Load( line.modulePath );
   corvane_host::PrintModuleReport( module, std::cout );
   return 0;
}

int RunInstance( const CommandLine& line )
{
   const std::vector<std::string>& arguments = line.arguments;
   if ( arguments.size() != 3 || arguments[1] != "-o" )
      throw UsageError{ "instance needs IN.json -o OUT.json" };
   const std::string& inputPath = arguments[0];
   const std::string& outputPath = arguments[2];

   corvane_host::LoadedModule module = corvane_host::LoadedModule::Load( line.modulePath );
   std::string storedForm = corvane_host::ReadTextFile( inputPath );
   corvane_host::InstancePointer instance;
   try
   {
      instance = corvane_host::RestoreInstance( module, storedForm );
   }
   catch ( const pcl::Error& error )
   {
      throw pcl::Error( inputPath + ": " + error.Message() );
   }
   corvane_host::WriteFileAtomically( outputPath, corvane_host::StoreInstance( *instance ) );
   return 0;
}

int Run( const CommandLine& line )
{
   if ( line.command == "info" || line.command == "demo" )
      return RunInfo( line );
   if ( line.command == "instance" )
      return RunInstance( line );
   throw UsageError{ "unknown command '" + line.command + "'" };
}

} // namespace

int main( int argc, char** argv )
{
   try
   {
      return Run( ParseCommandLine( argc, argv ) );
   }
   catch ( const UsageError& error )
   {
      std::cerr << "corvane-host: " << error.message << "\n\n" << usageText;
      return usageExitCode;
   }
   catch ( const pcl::Error& error )
   {
      std::cerr << "corvane-host: " << error.Message() << '\n';
      return failureExitCode;
   }
   catch ( const std::exception& error )
   {
      std::cerr << "corvane-host: " << error.what() << '\n';
      return failureExitCode;
   }
}
