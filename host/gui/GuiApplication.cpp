#include "gui/GuiApplication.h"

#include "core/ModuleLoader.h"
#include "gui/MainWindow.h"
#include "gui/ToolkitMessages.h"
#include "interactive/InterfaceDispatch.h"

#include <QApplication>

#include <cstdlib>

namespace corvane_host
{

std::unique_ptr<QApplication> CreateApplication( bool offscreen )
{
   if ( offscreen )
      setenv( "QT_QPA_PLATFORM", "offscreen", 0 );
   QuietToolkitChatter();
   static int argc = 1;
   static char name[] = "corvane-host";
   static char* argv[] = { name, nullptr };
   return std::make_unique<QApplication>( argc, argv );
}

int RunGui( const CommandLine& line )
{
   const LoadedModule module = LoadedModule::Load( line.modulePath );
   std::unique_ptr<QApplication> application = CreateApplication( false );
   MainWindow window( module );
   window.show();
   for ( const std::string& path : line.arguments )
      RunReported( [&] { window.OpenImage( std::string(), path ); } );
   return application->exec();
}

} // namespace corvane_host
