/*
 * Runs the questions asked before a window closes or the host quits. Each step goes through
 * RunReported, and its false result ends the chain, so a refusal, a Cancel or a failed save stops
 * before anything closes. AskToQuit first deals with a running execution, then asks about each
 * changed window, then ends the interface session. EndInterfaceSession can also be called on its
 * own.
 */
#include "interactive/ClosingQuestions.h"

#include "core/Console.h"
#include "core/ImageWindow.h"
#include "core/RunningExecutions.h"
#include "core/UseGate.h"
#include "interactive/DynamicMode.h"
#include "interactive/InterfaceDispatch.h"
#include "interactive/UserDialogs.h"
#include "interactive/Workspace.h"

#include "platform/ProcessInterface.h"

#include <vector>

namespace corvane_host
{

namespace
{

bool AskToAbortForQuit()
{
   MessageBoxRequest request;
   request.text = "A process is running. Abort it and quit?";
   request.icon = pcl::StdIcon::Warning;
   request.buttons[0] = pcl::StdButton::Yes;
   request.buttons[1] = pcl::StdButton::No;
   request.defaultButton = request.escapeButton = pcl::StdButton::No;
   bool abort = false;
   // abort stays false when the dialog call fails and is reported, so a failed question counts as
   // No.
   RunReported( [&] { abort = UserDialogs::Current().AskMessageBox( request ) == pcl::StdButton::Yes; } );
   return abort;
}

} // namespace

bool ClosingQuestions::CloseWindow( ImageWindow& window )
{
   // && short-circuits: a refusal stops before the question, and the workspace closes the window
   // only after Save succeeded or Discard was chosen.
   return RunReported( [&] { UseGate::RefuseClose( window ); } ) && AskForChangedImage( window )
          && RunReported( [&] { Workspace::Instance().Close( window ); } );
}

ClosingQuestions::QuitAnswer ClosingQuestions::AskToQuit()
{
   if ( RunningExecutions::Instance().IsRunning() )
   {
      if ( !AskToAbortForQuit() )
         return QuitAnswer::Stay;
      // The abort is only requested here. No image question follows in this call.
      Console::RequestAbort();
      return QuitAnswer::AfterAbort;
   }
   // A save may report and change the window list's order: ask over a copy.
   std::vector<ImageWindow*> windows;
   // Only raw pointers are copied, so a change to the workspace's list during a save cannot
   // disturb this loop.
   for ( const auto& window : Workspace::Instance().Windows() )
      windows.push_back( window.get() );
   for ( ImageWindow* window : windows )
      if ( !AskForChangedImage( *window ) )
         return QuitAnswer::Stay;
   return EndInterfaceSession() ? QuitAnswer::Quit : QuitAnswer::Stay;
}

bool ClosingQuestions::AskForChangedImage( ImageWindow& window )
{
   // An unchanged image needs no question and never blocks the close.
   if ( !window.MainView().History().IsChangedOnceSessionEnds() )
      return true;
   SaveChoice choice;
   if ( !RunReported( [&] { choice = UserDialogs::Current().AskSaveChanges( window ); } ) )
      return false;
   switch ( choice.answer )
   {
   case SaveChoice::Answer::Save:
      // A throwing save is reported and returns false, so the window stays open.
      return RunReported( [&] { m_save( window, choice.path ); } );
   case SaveChoice::Answer::Discard:
      return true;
   default:
      // Cancel, and any answer besides Save or Discard, keeps the window.
      return false;
   }
}

bool EndInterfaceSession()
{
   pcl::ProcessInterface* active = DynamicMode::Instance().Interface();
   if ( active == nullptr )
      return true;
   // The refusal's error is reported, and the session stays untouched.
   if ( !RunReported( [] { UseGate::RefuseSessionEnd( "close the interface" ); } ) )
      return false;
   CallInterface( [&] { active->Cancel(); } );
   // The result comes from DynamicMode, not from Cancel, because the interface may ask its own
   // question and keep the session.
   return !DynamicMode::Instance().IsActive();
}

} // namespace corvane_host
