/*
 * Keeps an interface window's state and tells its observer, when one is set, of title changes and
 * of showing.
 */
#include "interactive/InterfaceWindow.h"

#include "platform/Error.h"

namespace corvane_host
{

void InterfaceWindow::SetTitle( std::string title )
{
   m_title = std::move( title );
   if ( m_observer != nullptr )
      m_observer->TitleChanged();
}

void InterfaceWindow::Show()
{
   m_shown = true;
   if ( m_observer != nullptr )
      m_observer->Shown();
}

bool InterfaceWindow::FirstLaunch()
{
   // True on the first call only; every later call gives false.
   const bool first = !m_launched;
   m_launched = true;
   return first;
}

ControlObject& InterfaceWindow::Control()
{
   if ( m_control == nullptr )
      throw pcl::Error( "The window of the interface " + m_id + " is not shown: it has no controls." );
   return *m_control;
}

} // namespace corvane_host
