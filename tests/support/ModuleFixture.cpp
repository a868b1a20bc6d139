/*
 * Installs the module at most once per process, through a thread-safe static initialiser.
 */
#include "support/ModuleFixture.h"

#include "platform/HostApi.h"

void InstallCorvaneModuleOnce()
{
   static const bool installed = [] {
      InstallPixInsightModule( 0 );
      return true;
   }();
   (void)installed;
}
