/*
 * Holds the process-wide toolkit pointer that SetCurrent replaces and Current dereferences. While
 * none is set, including after SetCurrent(nullptr), Current throws pcl::Error.
 */
#include "interactive/ControlToolkit.h"

#include "platform/Error.h"

namespace corvane_host
{

namespace
{
ControlToolkit* s_current = nullptr;
}

ControlToolkit& ControlToolkit::Current()
{
   if ( s_current == nullptr )
      throw pcl::Error( "This host shows no controls: controls need the desktop application." );
   return *s_current;
}

void ControlToolkit::SetCurrent( ControlToolkit* toolkit )
{
   s_current = toolkit;
}

} // namespace corvane_host
