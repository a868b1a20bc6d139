/*
 * Dispatches each script line to its command through a name-keyed table that fixes each command's
 * argument range and usage text, and resolves the words many commands share: window and view
 * names, file paths and mouse buttons. Run first checks that the host is still open and that no
 * unchecked error is pending, then checks the argument count, runs the command, lets Qt process
 * events, and raises any fault that the at-step lines or the dialogs recorded in the meantime.
 * While the driver lives, console output goes to its at-step lines, which run queued lines from
 * inside an execution's progress reports. Finish belongs after the last line and reports whatever
 * the script left pending.
 */
#include "script/ScriptDriver.h"

#include "core/Console.h"
#include "core/ImageWindow.h"
#include "core/MessageText.h"
#include "gui/MainWindow.h"
#include "gui/StatusBarProgress.h"
#include "interactive/Workspace.h"
#include "script/ScriptDialogs.h"

#include <QApplication>

#include <utility>

// The command table and what every command shares; the commands themselves
// are in the Script*Commands files and ScriptExpectations, by what they act on.

namespace corvane_host
{

// The lines of at-step run from within the progress the person sees.
ScriptDriver::ScriptDriver( MainWindow& mainWindow, ScriptDialogs& dialogs, std::filesystem::path folder )
   : m_mainWindow( mainWindow ), m_dialogs( dialogs ), m_folder( std::move( folder ) ),
     m_stepLines( mainWindow.Progress(), [this]( const ScriptLine& line ) -> std::optional<StepLines::Fault> {
        try
        {
           Run( line );
           return std::nullopt;
        }
        catch ( const ScriptError& error )
        {
           // A ScriptError whose line is 0 means the line being run, so the at-step line's own
           // number is reported and not the line of the command that started the execution.
           return StepLines::Fault{ error.message, error.line > 0 ? error.line : line.number };
        }
     } )
{
   // Every progress report then passes through m_stepLines, which is what lets at-step lines fire
   // at the N-th report.
   Console::Instance().SetDisplay( &m_stepLines );
}

ScriptDriver::~ScriptDriver()
{
   // Hands the console back to the main window's own progress, so reports no longer reach lines
   // that outlive the driver.
   Console::Instance().SetDisplay( &m_mainWindow.Progress() );
}

const std::map<std::string, ScriptDriver::Command>& ScriptDriver::Commands()
{
   // Each entry holds the minimum and maximum word count after the name; SIZE_MAX marks commands
   // whose trailing words are joined into free text. For example, "preview" needs exactly 6 words,
   // and "enter" takes 1 or 3, with 2 refused by Enter itself.
   static const std::map<std::string, Command> commands = {
      { "open", { 2, 2, "open WINDOW IMAGE.fits", &ScriptDriver::Open } },
      { "close", { 1, 1, "close WINDOW", &ScriptDriver::Close } },
      { "preview", { 6, 6, "preview WINDOW NAME X0 Y0 X1 Y1", &ScriptDriver::Preview } },
      { "activate", { 1, 1, "activate WINDOW", &ScriptDriver::Activate } },
      { "zoom", { 2, 2, "zoom WINDOW FACTOR", &ScriptDriver::Zoom } },
      { "mask", { 2, 2, "mask WINDOW MASKWINDOW|none", &ScriptDriver::Mask } },
      { "mask-enable", { 1, 1, "mask-enable WINDOW", &ScriptDriver::MaskEnable } },
      { "mask-disable", { 1, 1, "mask-disable WINDOW", &ScriptDriver::MaskDisable } },
      { "mask-invert", { 2, 2, "mask-invert WINDOW on|off", &ScriptDriver::MaskInvert } },
      { "launch", { 0, 0, "launch", &ScriptDriver::Launch } },
      { "enter", { 1, 3, "enter VIEW [X Y]", &ScriptDriver::Enter } },
      { "leave", { 1, 1, "leave VIEW", &ScriptDriver::Leave } },
      { "move", { 3, 4, "move VIEW X Y [left|right|middle]", &ScriptDriver::Move } },
      { "press", { 3, 4, "press VIEW X Y [left|right|middle]", &ScriptDriver::Press } },
      { "release", { 3, 4, "release VIEW X Y [left|right|middle]", &ScriptDriver::Release } },
      { "key", { 2, 2, "key VIEW KEYS", &ScriptDriver::Key } },
      { "cancel", { 0, 0, "cancel", &ScriptDriver::CancelButton } },
      { "close-interface", { 0, 0, "close-interface", &ScriptDriver::CloseInterface } },
      { "execute", { 0, 0, "execute", &ScriptDriver::ExecuteButton } },
      { "reset", { 0, 0, "reset", &ScriptDriver::ResetButton } },
      { "new-instance", { 1, 1, "new-instance INSTANCE.json", &ScriptDriver::NewInstance } },
      { "apply-new-instance", { 1, 1, "apply-new-instance WINDOW", &ScriptDriver::ApplyNewInstance } },
      { "import", { 1, 1, "import INSTANCE.json", &ScriptDriver::Import } },
      { "expect-history", { 2, 2, "expect-history WINDOW N", &ScriptDriver::ExpectHistory } },
      { "answer", { 1, 2, "answer yes|no|save IMAGE.fits|discard|cancel", &ScriptDriver::Answer } },
      { "expect-message", { 1, SIZE_MAX, "expect-message TEXT...", &ScriptDriver::ExpectMessage } },
      { "expect-dynamic", { 1, 1, "expect-dynamic on|off", &ScriptDriver::ExpectDynamic } },
      { "save", { 2, 2, "save VIEW IMAGE.fits", &ScriptDriver::Save } },
      { "expect-image", { 2, 3, "expect-image VIEW IMAGE.fits [TOLERANCE]", &ScriptDriver::ExpectImage } },
      { "undo", { 1, 1, "undo WINDOW", &ScriptDriver::Undo } },
      { "redo", { 1, 1, "redo WINDOW", &ScriptDriver::Redo } },
      { "render", { 2, 2, "render VIEW PICTURE.png", &ScriptDriver::Render } },
      { "screenshot", { 1, 1, "screenshot PICTURE.png", &ScriptDriver::Screenshot } },
      { "render-interface", { 1, 1, "render-interface PICTURE.png", &ScriptDriver::RenderInterface } },
      { "set", { 2, 2, "set CONTROL VALUE", &ScriptDriver::Set } },
      { "click", { 1, 1, "click CONTROL", &ScriptDriver::Click } },
      { "expect-label", { 1, SIZE_MAX, "expect-label TEXT...", &ScriptDriver::ExpectLabel } },
      { "expect-status", { 1, SIZE_MAX, "expect-status TEXT...", &ScriptDriver::ExpectStatus } },
      { "expect-layout", { 0, 0, "expect-layout", &ScriptDriver::ExpectLayout } },
      { "at-step", { 2, SIZE_MAX, "at-step N COMMAND...", &ScriptDriver::AtStep } },
      { "execute-instance", { 2, 2, "execute-instance WINDOW INSTANCE.json", &ScriptDriver::ExecuteInstance } },
      { "abort", { 0, 0, "abort", &ScriptDriver::Abort } },
      { "quit", { 0, 0, "quit", &ScriptDriver::Quit } },
   };
   return commands;
}

void ScriptDriver::Run( const ScriptLine& line )
{
   // After quit closes the main window, any further line is a script fault and not a command on a
   // closed host.
   if ( !m_mainWindow.isVisible() )
      throw ScriptError{ "the host has quit: no command follows a quit" };
   const std::string& name = line.words.front();
   // A pending unchecked error blocks every later command except expect-message, which clears it,
   // so a script cannot continue past an error it ignores.
   if ( !m_uncheckedError.empty() && name != "expect-message" )
      throw ScriptError{ "the host reported an error that no expect-message checked: " + Shown( m_uncheckedError ),
                         m_uncheckedErrorLine };
   const auto command = Commands().find( name );
   if ( command == Commands().end() )
      throw ScriptError{ "unknown command '" + Shown( name ) + "'" };
   // The words after the command name; for "zoom img 2" these are "img" and "2".
   const Arguments arguments( line.words.begin() + 1, line.words.end() );
   if ( arguments.size() < command->second.minArguments || arguments.size() > command->second.maxArguments )
      throw ScriptError{ std::string( "usage: " ) + command->second.usage };

   // The previous value is saved and restored because an at-step line runs Run inside the
   // execution an outer command started. AtStep reads m_currentLine for the number it stores.
   const int enclosingLine = std::exchange( m_currentLine, line.number );
   ( this->*command->second.run )( arguments );
   // Lets the events and queued work that the command caused run before the faults below are
   // gathered.
   QApplication::processEvents();
   m_currentLine = enclosingLine;

   // At-step faults come first, with their own line numbers, then dialog faults, which belong to
   // this line.
   if ( std::optional<StepLines::Fault> fault = m_stepLines.TakeFault() )
      throw ScriptError{ fault->first, fault->second };
   if ( std::optional<std::string> fault = m_dialogs.TakeFault() )
      throw ScriptError{ *fault };
   if ( std::optional<std::string> error = m_dialogs.TakeUncheckedError() )
   {
      // The error is only recorded here and reported by the next command, so that the next line
      // can still be the expect-message that checks it.
      m_uncheckedError = *error;
      m_uncheckedErrorLine = line.number;
   }
}

void ScriptDriver::Finish()
{
   // Each check reports something begun but never settled: an unchecked error, queued answers that
   // no message box used, or at-step lines that no execution reached.
   if ( !m_uncheckedError.empty() )
      throw ScriptError{ "the host reported an error that no expect-message checked: " + Shown( m_uncheckedError ),
                         m_uncheckedErrorLine };
   if ( m_dialogs.QueuedAnswers() > 0 )
      throw ScriptError{ std::to_string( m_dialogs.QueuedAnswers() ) + " answer(s) left that no message box asked for" };
   if ( m_stepLines.Waiting() > 0 )
      throw ScriptError{ std::to_string( m_stepLines.Waiting() ) + " at-step line(s) left that no execution reached" };
}

// --- Words --------------------------------------------------------------------

ImageWindow& ScriptDriver::WindowNamed( const std::string& name ) const
{
   ImageWindow* window = Workspace::Instance().FindWindow( name );
   if ( window == nullptr )
      throw ScriptError{ "no window named '" + Shown( name ) + "'" };
   return *window;
}

View& ScriptDriver::ViewNamed( const std::string& name ) const
{
   // "img/prev" names preview "prev" of window "img"; "img" alone names its main view.
   const std::size_t slash = name.find( '/' );
   ImageWindow& window = WindowNamed( name.substr( 0, slash ) );
   View* view = slash == std::string::npos ? &window.MainView() : window.FindView( name.substr( slash + 1 ) );
   // A name with a slash must name a preview, so the main view cannot be reached under its own
   // name after a slash.
   if ( view == nullptr || ( slash != std::string::npos && view->IsMainView() ) )
      throw ScriptError{ "no view named '" + Shown( name ) + "'" };
   // Makes the view current, as a person selecting it would, before commands send events to it or
   // read its image.
   if ( &window.CurrentView() != view )
      window.SelectView( *view );
   return *view;
}

std::string ScriptDriver::PathOf( const std::string& word ) const
{
   // Script words name files relative to the script's folder, unless the word is an absolute path,
   // which replaces the folder.
   return ( m_folder / word ).string();
}

Qt::MouseButton ScriptDriver::ButtonNamed( const Arguments& a, std::size_t index ) const
{
   // Returns the left button when the optional button word is absent, e.g. "press img 10 20".
   if ( a.size() <= index )
      return Qt::LeftButton;
   static const std::map<std::string, Qt::MouseButton> names = {
      { "left", Qt::LeftButton }, { "right", Qt::RightButton }, { "middle", Qt::MiddleButton } };
   const auto found = names.find( a[index] );
   if ( found == names.end() )
      throw ScriptError{ "unknown mouse button '" + Shown( a[index] ) + "': left, right or middle" };
   return found->second;
}

} // namespace corvane_host
