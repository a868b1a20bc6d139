/*
 * Keeps one host-wide list of the views that interfaces in dynamic mode work on, and turns a
 * membership test into a refusal. Add ignores a view already listed, so each view appears at most
 * once and one Remove takes it out. Remove tells the view's processing history that its session
 * ended, but only for a view that was listed. The two refusal methods throw pcl::Error naming the
 * view or window, so callers must check before they change anything.
 */
#include "core/DynamicTargets.h"

#include "core/ImageWindow.h"
#include "core/View.h"

#include "platform/Error.h"

#include <algorithm>
#include <string>

namespace corvane_host
{

DynamicTargets& DynamicTargets::Instance()
{
   // A function-local static is built on the first call, and every later call returns that same
   // list.
   static DynamicTargets targets;
   return targets;
}

void DynamicTargets::Add( View& view )
{
   if ( !Contains( view ) )
      m_targets.push_back( &view );
}

void DynamicTargets::Remove( View& view )
{
   const auto found = std::find( m_targets.begin(), m_targets.end(), &view );
   if ( found == m_targets.end() )
      return;
   m_targets.erase( found );
   view.History().SessionEnded();
}

void DynamicTargets::Clear()
{
   // Removes from the back and checks for emptiness again on each pass, because Remove erases the
   // entry and notifies its history.
   while ( !m_targets.empty() )
      Remove( *m_targets.back() );
}

bool DynamicTargets::Contains( const View& view ) const
{
   return std::find( m_targets.begin(), m_targets.end(), &view ) != m_targets.end();
}

bool DynamicTargets::AnyIn( const ImageWindow& window ) const
{
   // Compares addresses, not identifiers: a target counts only if its view belongs to this very
   // window object.
   return std::any_of( m_targets.begin(), m_targets.end(),
                       [&]( const View* view ) { return &view->Window() == &window; } );
}

void DynamicTargets::RefuseIfTarget( const View& view, const char* what ) const
{
   if ( Contains( view ) )
      throw pcl::Error( std::string( "Cannot " ) + what + ": the view '" + view.Id()
                        + "' is in use by an interface in dynamic mode." );
}

void DynamicTargets::RefuseIfTargetIn( const ImageWindow& window, const char* what ) const
{
   if ( AnyIn( window ) )
      throw pcl::Error( std::string( "Cannot " ) + what + ": the window '" + window.Id()
                        + "' is in use by an interface in dynamic mode." );
}

} // namespace corvane_host
