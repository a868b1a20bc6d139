/*
 * Runs the demo from start to end. It makes the output folder, loads the module, restores the
 * built-in instance and paints it on two windows of the built-in sky, one of them masked, writing
 * each input and result as FITS and PNG. It then writes the large sky and the brush, runs the
 * session script through the caller's runner and prints what it wrote. Every failing step throws,
 * so the listing is printed only when all steps succeeded.
 */
#include "commands/DemoCommand.h"

#include "commands/DemoScene.h"
#include "core/ImageWindow.h"
#include "core/InstanceExecution.h"
#include "core/InstanceStore.h"
#include "core/MessageText.h"
#include "core/ModuleLoader.h"
#include "files/TextFiles.h"
#include "imagefiles/FitsImageFile.h"
#include "imagefiles/PngPreview.h"

#include "platform/Error.h"

#include <filesystem>
#include <iostream>

namespace corvane_host
{

namespace
{

// Writes an image as NAME.fits and NAME.png in the folder; returns the names.
std::string WriteImagePair( const pcl::ImageVariant& image, const std::filesystem::path& folder, const std::string& name )
{
   // The FITS file is written before the PNG; if either throws, no names are returned for the
   // listing.
   WriteFitsImage( image, ( folder / ( name + ".fits" ) ).string() );
   WritePngPreview( image, ( folder / ( name + ".png" ) ).string() );
   return name + ".fits, " + name + ".png";
}

void Paint( pcl::ProcessImplementation& instance, ImageWindow& window )
{
   // Only NotExecuted counts as failure; any other result is taken as a finished painting.
   if ( ExecuteInstance( instance, window.MainView() ) == ExecutionResult::NotExecuted )
      throw pcl::Error( "The demo instance was not executed." );
}

// The interactive session, from its script written into the folder.
void PaintSession( const LoadedModule& module, const std::filesystem::path& folder, DemoScriptRunner runScript )
{
   const std::string path = ( folder / "session.script" ).string();
   const std::string script = DemoSessionScript();
   // The script is on disk before the runner is called, since the runner is given its path as well
   // as its text.
   WriteFileAtomically( path, script );
   if ( runScript( module, path, script ) != 0 )
      throw pcl::Error( "The demo's interactive session failed." );
}

} // namespace

int RunDemo( const CommandLine& line, DemoScriptRunner runScript )
{
   if ( line.arguments.size() > 1 )
      throw UsageError{ "demo takes at most one argument, the output folder" };
   // With no argument the folder is demo-output, relative to the current directory.
   const std::filesystem::path folder = line.arguments.empty() ? "demo-output" : line.arguments[0];
   std::error_code error;
   // The error_code form reports failure through error instead of throwing; a folder that already
   // exists is not an error.
   std::filesystem::create_directories( folder, error );
   if ( error )
      throw pcl::Error( "Cannot create the folder '" + folder.string() + "': " + error.message() );

   const LoadedModule module = LoadedModule::Load( line.modulePath );
   InstancePointer instance = RestoreInstance( module, DemoInstanceText() );

   // The two skies are made separately because execution paints the main view's image in place:
   // the masked run must start from an unpainted sky, not from the result of the plain run.
   ImageWindow plain( "sky", MakeDemoSky() );
   ImageWindow masked( "sky_masked", MakeDemoSky() );
   ImageWindow mask( "mask", MakeDemoMask() );
   masked.SetMask( mask );

   std::vector<std::string> written;
   // The sky and the mask are written before any painting, so these files hold the unpainted
   // inputs that the session script opens later.
   written.push_back( WriteImagePair( plain.MainView().ImageHandle(), folder, "sky" ) );
   written.push_back( WriteImagePair( mask.MainView().ImageHandle(), folder, "mask" ) );
   WriteFileAtomically( ( folder / "painting.json" ).string(), StoreInstance( *instance ) );
   written.push_back( "painting.json" );

   Paint( *instance, plain );
   written.push_back( WriteImagePair( plain.MainView().ImageHandle(), folder, "painted" ) );
   Paint( *instance, masked );
   written.push_back( WriteImagePair( masked.MainView().ImageHandle(), folder, "painted-with-mask" ) );

   // The large sky and the brush, like sky.fits and mask.fits above, must be on disk before
   // PaintSession, because the session script opens them by these names.
   WriteFitsImage( MakeDemoSky( 2 ), ( folder / "sky-large.fits" ).string() );
   WriteFileAtomically( ( folder / "brush.json" ).string(), DemoBrushText() );
   PaintSession( module, folder, runScript );
   written.push_back( "sky-large.fits (the sky at twice the size), brush.json" );
   written.push_back( "session.script, its pictures session-*.png, session-painting.json" );
   written.push_back( "road-*.png, road-*.fits (the new instance on the large sky, the commit, undone, redone)" );

   // The folder comes from the command line: its control characters are
   // escaped.
   std::cout << "Corvane demo: wrote into " << Escaped( folder.string() ) << "/\n";
   for ( const std::string& names : written )
      std::cout << "  " << names << '\n';
   std::cout << "Paint the session again with\n  corvane-host script " << Escaped( ( folder / "session.script" ).string() )
             << "\nRun the same painting on your own image with\n  corvane-host execute "
             << Escaped( ( folder / "painting.json" ).string() ) << " IMAGE.fits -o OUT.fits [--mask MASK.fits]\n";
   return 0;
}

} // namespace corvane_host
