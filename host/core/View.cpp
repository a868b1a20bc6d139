/*
 * Refuses a locked view with a message naming it; Lock checks here first.
 */
#include "core/View.h"

#include "platform/Error.h"

namespace corvane_host
{

void View::ThrowIfLocked() const
{
   if ( m_locked )
      throw pcl::Error( "The view '" + m_id + "' is locked: it is in use by another process." );
}

} // namespace corvane_host
