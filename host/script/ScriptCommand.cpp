/*
 * Runs an event script against the full desktop main window, parsing the whole script first, then
 * feeding each line to a ScriptDriver and finally letting the driver finish. Script faults and
 * exhausted memory are reported as FILE:LINE: message on stderr with exit status 1. Other
 * exceptions pass on to the caller. The local objects are declared in the order that keeps the
 * QApplication alive longest and the script's dialogs alive longer than the main window.
 */
#include "script/ScriptCommand.h"

#include "core/MessageText.h"
#include "core/ModuleLoader.h"
#include "files/TextFiles.h"
#include "gui/GuiApplication.h"
#include "gui/MainWindow.h"
#include "interactive/UserDialogs.h"
#include "script/ScriptDialogs.h"
#include "script/ScriptDriver.h"

#include "platform/ExceptionReport.h"

#include <QApplication>

#include <filesystem>
#include <iostream>
#include <new>

namespace corvane_host
{

namespace
{
constexpr int scriptFailureExitCode = 1;
} // namespace

int RunScript( const CommandLine& line )
{
   if ( line.arguments.size() != 1 )
      throw UsageError{ "script needs FILE" };
   const std::string& path = line.arguments[0];
   // The file is read and the module loaded before any Qt object exists, so a missing file fails
   // without starting the application.
   const std::string text = ReadTextFile( path );
   return RunScriptText( LoadedModule::Load( line.modulePath ), path, text );
}

int RunScriptText( const LoadedModule& module, const std::string& path, const std::string& text )
{
   const std::vector<ScriptLine> lines = ReadScriptLines( text );
   // Declared first among the Qt objects, it is destroyed last, after the main window and dialogs.
   std::unique_ptr<QApplication> application = CreateApplication( true );

   ScriptDialogs dialogs;  // outlives the main window, which may still ask at its end
   MainWindow mainWindow( module );
   // From here on every question or error report of the host goes to the script's queued answers.
   UserDialogs::SetCurrent( &dialogs );
   mainWindow.show();
   // Lets the shown window lay itself out before the first command acts on it.
   QApplication::processEvents();

   // A bare file name gives an empty parent path.
   ScriptDriver driver( mainWindow, dialogs, std::filesystem::path( path ).parent_path() );
   int current = lines.empty() ? 0 : lines.back().number;
   try
   {
      for ( const ScriptLine& command : lines )
      {
         current = command.number;
         driver.Run( command );
      }
      current = lines.empty() ? 0 : lines.back().number;
      driver.Finish();
   }
   catch ( const ScriptError& error )
   {
      // A ScriptError that carries its own line wins; otherwise the line being run when it was
      // thrown.
      std::cerr << Escaped( path ) << ':' << ( error.line > 0 ? error.line : current ) << ": " << error.message << '\n';
      return scriptFailureExitCode;
   }
   catch ( const std::bad_alloc& )
   {
      // A command of the script itself (a picture, a comparison) ran out of
      // memory; what the host does is reported by the host.
      std::cerr << Escaped( path ) << ':' << current << ": " << pcl::outOfMemoryText << '\n';
      return scriptFailureExitCode;
   }
   return 0;
}

} // namespace corvane_host
