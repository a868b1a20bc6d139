/*
 * Parses the execute command's arguments, loads the module, restores a stored instance and opens
 * the image, and a mask when one is given, in windows. It then executes the instance on the main
 * view and writes the result as FITS. The output's AtomicFile is made before any work, and the
 * result goes to it only after execution succeeded.
 */
#include "commands/ExecuteCommand.h"

#include "core/ImageWindow.h"
#include "core/InstanceExecution.h"
#include "core/InstanceStore.h"
#include "core/ModuleLoader.h"
#include "files/AtomicFile.h"
#include "imagefiles/FitsImageFile.h"

#include "platform/Error.h"

#include <memory>

namespace corvane_host
{

namespace
{

struct ExecuteOptions
{
   std::string instancePath;
   std::string imagePath;
   std::string outputPath;
   std::string maskPath;
   bool maskInverted = false;
   bool maskDisabled = false;
};

ExecuteOptions ParseExecuteOptions( const std::vector<std::string>& arguments )
{
   ExecuteOptions options;
   std::vector<std::string> positional;
   for ( std::size_t i = 0; i < arguments.size(); ++i )
   {
      const std::string& argument = arguments[i];
      // Moves the loop index past the option's path, so that the path is not read again as an
      // argument; an option given last has no path and is a usage error.
      auto value = [&]( const char* option ) -> std::string {
         if ( ++i == arguments.size() )
            throw UsageError{ std::string( option ) + " needs a path" };
         return arguments[i];
      };
      // Options may appear anywhere among the positional arguments; a repeated -o or --mask keeps
      // the last path.
      if ( argument == "-o" )
         options.outputPath = value( "-o" );
      else if ( argument == "--mask" )
         options.maskPath = value( "--mask" );
      else if ( argument == "--mask-inverted" )
         options.maskInverted = true;
      else if ( argument == "--mask-disabled" )
         options.maskDisabled = true;
      else if ( argument.size() > 1 && argument[0] == '-' )
         throw UsageError{ "execute: unknown option '" + argument + "'" };
      else
         positional.push_back( argument );
   }
   // Exactly two positional arguments, instance then image, and an output path are required.
   if ( positional.size() != 2 || options.outputPath.empty() )
      throw UsageError{ "execute needs INSTANCE.json IMAGE.fits -o OUT.fits" };
   options.instancePath = positional[0];
   options.imagePath = positional[1];
   return options;
}

} // namespace

int RunExecute( const CommandLine& line )
{
   const ExecuteOptions options = ParseExecuteOptions( line.arguments );
   // Made first, so that an output that cannot be written fails before the work.
   AtomicFile output( options.outputPath );
   const LoadedModule module = LoadedModule::Load( line.modulePath );
   InstancePointer instance = RestoreInstanceFile( module, options.instancePath );

   ImageWindow window( options.imagePath, ReadFitsImage( options.imagePath ) );
   // Declared in this scope so that the mask window stays alive while the instance executes on the
   // window that uses it.
   std::unique_ptr<ImageWindow> maskWindow;
   if ( !options.maskPath.empty() )
   {
      maskWindow = std::make_unique<ImageWindow>( options.maskPath, ReadFitsImage( options.maskPath ) );
      window.SetMask( *maskWindow );
   }
   // Enabling and inverting follow the flags even when no --mask was given.
   window.EnableMask( !options.maskDisabled );
   window.InvertMask( options.maskInverted );

   if ( ExecuteInstance( *instance, window.MainView() ) == ExecutionResult::NotExecuted )
      throw pcl::Error( "The instance was not executed on '" + options.imagePath + "'." );
   WriteFitsImage( window.MainView().ImageHandle(), output );
   return 0;
}

} // namespace corvane_host
