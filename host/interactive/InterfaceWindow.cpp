#include "interactive/InterfaceWindow.h"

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
   const bool first = !m_launched;
   m_launched = true;
   return first;
}

} // namespace corvane_host
