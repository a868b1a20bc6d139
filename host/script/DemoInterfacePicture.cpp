/*
 * Produces the demo's picture of the interface by running a fixed event script through the same
 * script machinery as the script command, with the demo folder as the script's folder, so sky.fits
 * must already be there. A ScriptError from any line becomes a pcl::Error that names the line
 * within this built-in session. On success it returns the picture's file name, not its path.
 */
#include "script/DemoInterfacePicture.h"

#include "script/ScriptCommand.h"
#include "script/ScriptDriver.h"

#include "platform/Error.h"

namespace corvane_host
{

namespace
{

// Must match the file named by the render-interface line of the script below, since that line is
// what writes the picture.
const char* pictureName = "interface.png";

// The session the picture shows, followed as a person's events; it ends by
// leaving the session, so sky.fits is unchanged.
const char* demoScript = R"(
open sky sky.fits
launch
enter sky
press sky 120 300
release sky 120 300
set Size_NumericControl 40
press sky 120 300
move sky 260 200 left
move sky 420 240 left
release sky 420 240
set Opacity_NumericControl 0.6
press sky 200 80
move sky 520 120 left
release sky 520 120
set Softness_NumericControl 0.8
press sky 480 330
move sky 560 300 left
release sky 560 300
click Undo_ToolButton
set Size_NumericControl 150
move sky 300 160
render-interface interface.png
click UndoAll_ToolButton
cancel
)";

} // namespace

std::string WriteDemoInterfacePicture( const LoadedModule& module, const std::filesystem::path& folder )
{
   try
   {
      // The lines are parsed and run in one step, so a ScriptError may come from reading the
      // script as well as from running one of its lines.
      RunScriptLines( module, ReadScriptLines( demoScript ), folder );
   }
   catch ( const ScriptError& error )
   {
      throw pcl::Error( "The picture of the interface failed at line " + std::to_string( error.line ) + " of its session: "
                        + error.message );
   }
   return pictureName;
}

} // namespace corvane_host
