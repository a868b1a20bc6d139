// corvane-host: a host for the Corvane module. Loads the module library, and
// runs one command on it: a batch command, the desktop application or an
// event script.

#include "commands/CommandLine.h"
#include "commands/DemoCommand.h"
#include "commands/ExecuteCommand.h"
#include "commands/ModuleReport.h"
#include "core/Console.h"
#include "core/InstanceStore.h"
#include "core/MessageText.h"
#include "core/ModuleLoader.h"
#include "files/AtomicFile.h"
#include "files/TextFiles.h"
#include "gui/GuiApplication.h"
#include "imagefiles/reading/HostReadJob.h"
#include "imagefiles/reading/ReaderMain.h"
#include "imagefiles/reading/ReadingProtocol.h"
#include "script/ScriptCommand.h"

#include "platform/Error.h"
#include "platform/ExceptionReport.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <new>
#include <string>
#include <vector>

namespace
{

using corvane_host::CommandLine;
using corvane_host::UsageError;

// Exit status for a command line that cannot be used; failureExitCode is for a command that failed
// while running.
constexpr int usageExitCode = 2;
constexpr int failureExitCode = 1;

// Printed on stdout for help, and on stderr after every usage error.
const char* usageText =
   "usage: corvane-host [--module PATH] COMMAND [ARGUMENTS]\n"
   "\n"
   "commands:\n"
   "  info                          the module's metadata, process, parameters and interface\n"
   "  instance IN.json -o OUT.json  restore a stored instance and store it again\n"
   "  execute INSTANCE.json IMAGE.fits -o OUT.fits [--mask MASK.fits] [--mask-inverted] [--mask-disabled]\n"
   "                                execute a stored instance on an image (with a mask, inverted\n"
   "                                or disabled when asked) and write the result\n"
   "  demo [FOLDER]                 paint a built-in instance on a built-in sky, without and with\n"
   "                                a mask, into FOLDER (demo-output) as FITS and PNG files; then\n"
   "                                an interactive session from an event script, pictured step by\n"
   "                                step, committed, and its instance on the sky at twice the size\n"
   "  gui [IMAGE.fits ...]          the desktop application, with the images open\n"
   "  script FILE                   the desktop application on Qt's offscreen platform, driven by\n"
   "                                the event script FILE\n"
   "\n"
   "--module PATH loads the module library at PATH instead of the Corvane-pxm.so\n"
   "beside this program. Progress goes to stderr; Ctrl+C aborts an execution.\n"
   "\n"
   "testing aids: CORVANE_HOST_ABORT_AFTER=N in the environment presses Ctrl+C at the\n"
   "N-th progress report (N >= 1); CORVANE_FITS_READER_FAULT=crash or hang makes the\n"
   "worker that reads a FITS file crash or hang once it has read the header, and\n"
   "crash-at-start crash before it reads anything.\n";

const char* abortAfterVariable = "CORVANE_HOST_ABORT_AFTER";

// Only --module and --help/-h are options; the first other word is the command and everything
// after it, including its own flags such as -o or --mask, is kept as an argument in order. For
// example, execute --module m.so a.json gives command execute, module m.so and arguments [a.json].
CommandLine ParseCommandLine( int argc, char** argv )
{
   CommandLine line;
   // A later --module replaces this; given twice, the last one wins.
   line.modulePath = corvane_host::DefaultModulePath();
   for ( int i = 1; i < argc; ++i )
   {
      std::string argument = argv[i];
      if ( argument == "--help" || argument == "-h" )
      {
         line.command = "help";  // wherever it stands: no command runs
         line.arguments.clear();
         return line;
      }
      if ( argument == "--module" )
      {
         // The increment consumes the path, so the loop's own ++i then moves past it; a trailing
         // --module has nothing to consume.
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

// The testing aid: CORVANE_HOST_ABORT_AFTER=N presses Ctrl+C at the N-th
// status report.
void ApplyAbortTestingAid()
{
   // Runs before the command line is parsed, so a bad value fails every command, help included.
   const char* text = std::getenv( abortAfterVariable );
   if ( text == nullptr )
      return;
   std::size_t n = 0;
   const char* end = text + std::strlen( text );
   // Decimal digits only: from_chars on an unsigned type takes no sign or blanks. last != end
   // rejects trailing text such as "3x", a value beyond size_t gives result_out_of_range, and ""
   // or "0" is refused as well.
   auto [last, error] = std::from_chars( text, end, n );
   if ( error != std::errc() || last != end || n == 0 )
      throw UsageError{ std::string( abortAfterVariable ) + " must be a whole number of 1 or more" };
   corvane_host::Console::Instance().PressCtrlCAtReport( n );
}

int RunInfo( const CommandLine& line )
{
   // Arguments are checked before the library loads, so a usage error needs no module.
   if ( !line.arguments.empty() )
      throw UsageError{ line.command + " takes no arguments" };
   corvane_host::LoadedModule module = corvane_host::LoadedModule::Load( line.modulePath );
   corvane_host::PrintModuleReport( module, std::cout );
   corvane_host::FlushStandardOutput();
   return 0;
}

int RunInstance( const CommandLine& line )
{
   const std::vector<std::string>& arguments = line.arguments;
   // Exactly three words with -o in the middle; -o OUT.json IN.json is refused.
   if ( arguments.size() != 3 || arguments[1] != "-o" )
      throw UsageError{ "instance needs IN.json -o OUT.json" };
   const std::string& inputPath = arguments[0];
   const std::string& outputPath = arguments[2];

   corvane_host::AtomicFile output( outputPath );
   corvane_host::LoadedModule module = corvane_host::LoadedModule::Load( line.modulePath );
   corvane_host::InstancePointer instance = corvane_host::RestoreInstanceFile( module, inputPath );
   corvane_host::StoreInstanceFile( *instance, output );
   return 0;
}

int Run( const CommandLine& line )
{
   // Reached from --help or -h, and also when help is typed as the command word itself.
   if ( line.command == "help" )
   {
      std::cout << usageText;
      return 0;
   }
   if ( line.command == "info" )
      return RunInfo( line );
   if ( line.command == "instance" )
      return RunInstance( line );
   // The commands that read FITS files start the reader process now, so that
   // it starts while this program does.
   if ( line.command == "execute" || line.command == "gui" || line.command == "script" )
      corvane_host::StartFitsReader();
   if ( line.command == "execute" )
      return corvane_host::RunExecute( line );
   if ( line.command == "demo" )
      return corvane_host::RunDemo( line, corvane_host::RunScriptText );
   if ( line.command == "gui" )
      return corvane_host::RunGui( line );
   if ( line.command == "script" )
      return corvane_host::RunScript( line );
   // Any other word, including an option other than --module or --help written first, becomes the
   // command and ends here.
   throw UsageError{ "unknown command '" + line.command + "'" };
}

} // namespace

int main( int argc, char** argv )
{
   // The child this program starts to read a FITS file (an internal command).
   if ( argc > 1 && std::strcmp( argv[1], corvane_host::fits_reader::command ) == 0 )
      return corvane_host::RunFitsReader( argc, argv );
   // The Linux link to this running executable, so a reader child runs this same main and takes
   // the branch above.
   corvane_host::SetFitsReaderProgram( "/proc/self/exe" );
   try
   {
      // Installed before the testing aid arms its Ctrl+C press on the same Console.
      corvane_host::Console::Instance().InstallSignalHandlers();
      ApplyAbortTestingAid();
      // A UsageError from ParseCommandLine is caught below as well.
      return Run( ParseCommandLine( argc, argv ) );
   }
   // A message may name a file of the command line: its control characters
   // are escaped, so that they cannot reach the terminal raw.
   catch ( const UsageError& error )
   {
      std::cerr << "corvane-host: " << corvane_host::Escaped( error.message ) << "\n\n" << usageText;
      return usageExitCode;
   }
   catch ( const pcl::Error& error )
   {
      std::cerr << "corvane-host: " << corvane_host::Escaped( error.Message() ) << '\n';
      return failureExitCode;
   }
   catch ( const std::bad_alloc& )
   {
      std::cerr << "corvane-host: " << pcl::outOfMemoryText << '\n';
      return failureExitCode;
   }
   catch ( const std::exception& error )
   {
      std::cerr << "corvane-host: " << corvane_host::Escaped( error.what() ) << '\n';
      return failureExitCode;
   }
}
