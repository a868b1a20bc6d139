/*
 * Registers each running execution, with the view it writes and the mask window it reads, in a
 * stack that Scope pushes and pops; the queries and refusals read that stack, and an optional
 * observer hears each start and end.
 */
#include "core/RunningExecutions.h"

#include "core/ImageWindow.h"
#include "core/View.h"

#include "platform/Error.h"

#include <algorithm>
#include <string>

namespace corvane_host
{

RunningExecutions& RunningExecutions::Instance()
{
   static RunningExecutions executions;
   return executions;
}

RunningExecutions::Scope::Scope( View& view )
{
   RunningExecutions& executions = Instance();
   // The mask is taken at start: the one this execution reads.
   executions.m_running.push_back( { &view, view.Window().Mask() } );
   // A start that fails leaves nothing registered: the destructor of a
   // scope never made does not run.
   try
   {
      if ( executions.m_observer )
         executions.m_observer( view, nullptr );
   }
   catch ( ... )
   {
      executions.m_running.pop_back();
      throw;
   }
}

// An observer's failure cannot leave a destructor; the observer reports its
// own.
RunningExecutions::Scope::~Scope()
{
   RunningExecutions& executions = Instance();
   // Pops the newest entry: scopes must end in reverse order of their start, as nested ones do, so
   // the back entry is this scope's.
   View& view = *executions.m_running.back().view;
   executions.m_running.pop_back();
   if ( executions.m_observer )
   {
      try
      {
         executions.m_observer( view, &m_end );
      }
      catch ( ... )
      {
      }
   }
}

bool RunningExecutions::Uses( const ImageWindow& window ) const
{
   return std::any_of( m_running.begin(), m_running.end(), [&]( const Running& running ) {
      return &running.view->Window() == &window || running.mask == &window;
   } );
}

void RunningExecutions::RefuseIfUsed( const ImageWindow& window, const char* what ) const
{
   if ( Uses( window ) )
      throw pcl::Error( std::string( "Cannot " ) + what + ": the window '" + window.Id()
                        + "' is in use by a running process." );
}

void RunningExecutions::RefuseWhileRunning( const char* what ) const
{
   if ( IsRunning() )
      throw pcl::Error( std::string( "Cannot " ) + what + " while a process is running on '"
                        + m_running.back().view->Id() + "': wait until it ends." );
}

} // namespace corvane_host
