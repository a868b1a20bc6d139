#include "script/ScriptDriver.h"

#include "core/MessageText.h"
#include "gui/MainWindow.h"
#include "gui/StatusBarProgress.h"
#include "interactive/Workspace.h"
#include "script/ScriptWords.h"

#include <QAbstractButton>

// The script's commands while an execution runs, and quit.

namespace corvane_host
{

// --- While an execution runs ---------------------------------------------------

// The line runs at the N-th report of the next execution's progress.
void ScriptDriver::AtStep( const Arguments& a )
{
   const int step = Integer( a[0] );
   if ( step < 1 )
      throw ScriptError{ "a step counts from 1, not '" + Shown( a[0] ) + "'" };
   m_stepLines.Add( std::size_t( step ), ScriptLine{ m_currentLine, Arguments( a.begin() + 1, a.end() ) } );
}

// Process > Execute Instance on the window, the file chosen.
void ScriptDriver::ExecuteInstance( const Arguments& a )
{
   ImageWindow& window = WindowNamed( a[0] );
   Workspace::Instance().Activate( window );
   m_mainWindow.ExecuteInstance( window, [&] { return PathOf( a[1] ); } );
}

// The Abort button of the status bar's progress.
void ScriptDriver::Abort( const Arguments& )
{
   auto* button = m_mainWindow.Progress().findChild<QAbstractButton*>();
   if ( button == nullptr || !m_mainWindow.Progress().isVisible() || !button->isEnabled() )
      throw ScriptError{ "no execution can be aborted now" };
   button->click();
}

// File > Quit.
void ScriptDriver::Quit( const Arguments& )
{
   m_mainWindow.close();
}

} // namespace corvane_host
