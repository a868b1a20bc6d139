/*
 * Binds the host's platform services exactly once, through a function-local static initialised by
 * the first call.
 */
#include "interactive/InterfaceDispatch.h"

#include "core/HostFunctions.h"

#include "platform/HostServices.h"

namespace corvane_host
{

void BindHostPlatform()
{
   static const bool bound = [] {
      pcl::SetHostServices( pcl::ResolveHostServices( ResolveHostFunction ) );
      return true;
   }();
   (void)bound;
}

} // namespace corvane_host
