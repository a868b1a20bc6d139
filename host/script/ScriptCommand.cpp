#include "script/ScriptCommand.h"

#include "ModuleLoader.h"
#include "TextFiles.h"
#include "gui/GuiApplication.h"
#include "gui/MainWindow.h"
#include "interactive/UserDialogs.h"
#include "script/ScriptDialogs.h"
#include "script/ScriptDriver.h"

#include <QApplication>

#include <filesystem>
#include <iostream>

namespace corvane_host
{

namespace
{
constexpr int scriptFailureExitCode = 1;
} // namespace

void RunScriptLines( const LoadedModule& module, const std::vector<ScriptLine>& lines,
                     const std::filesystem::path& folder )
{
   std::unique_ptr<QApplication> application = CreateApplication( true );
   ScriptDialogs dialogs;  // outlives the main window, which may still ask at its end
   MainWindow mainWindow( module );
   UserDialogs::SetCurrent( &dialogs );
   mainWindow.show();
   QApplication::processEvents();

   ScriptDriver driver( mainWindow, dialogs, folder );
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
   catch ( ScriptError& error )
   {
      error.line = error.line > 0 ? error.line : current;
      throw;
   }
}

int RunScript( const CommandLine& line )
{
   if ( line.arguments.size() != 1 )
      throw UsageError{ "script needs FILE" };
   const std::string& path = line.arguments[0];
   const std::vector<ScriptLine> lines = ReadScriptLines( ReadTextFile( path ) );
   const LoadedModule module = LoadedModule::Load( line.modulePath );
   try
   {
      RunScriptLines( module, lines, std::filesystem::path( path ).parent_path() );
   }
   catch ( const ScriptError& error )
   {
      std::cerr << path << ':' << error.line << ": " << error.message << '\n';
      return scriptFailureExitCode;
   }
   return 0;
}

} // namespace corvane_host
