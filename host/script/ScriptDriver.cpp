#include "script/ScriptDriver.h"

#include "core/Console.h"
#include "core/ImageWindow.h"
#include "core/MessageText.h"
#include "core/ModuleLoader.h"
#include "files/TextFiles.h"
#include "gui/ImageWindowWidget.h"
#include "gui/InterfaceWindowWidget.h"
#include "gui/MainWindow.h"
#include "gui/NewInstanceButton.h"
#include "gui/NumericControlWidget.h"
#include "gui/StatusBarProgress.h"
#include "imagefiles/FitsImageFile.h"
#include "interactive/DynamicMode.h"
#include "interactive/InterfaceDispatch.h"
#include "interactive/InterfaceInstances.h"
#include "interactive/Workspace.h"
#include "script/ImageComparison.h"
#include "script/ScriptDialogs.h"

#include "platform/Error.h"
#include "platform/MetaModule.h"
#include "platform/MetaProcess.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QDropEvent>
#include <QImageWriter>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <memory>
#include <utility>

namespace corvane_host
{

namespace
{

// The words of a command's text, joined by single blanks.
std::string JoinedWords( const std::vector<std::string>& words )
{
   std::size_t length = 0;
   for ( const std::string& word : words )
      length += word.size() + 1;
   std::string text;
   text.reserve( length );
   for ( const std::string& word : words )
   {
      if ( !text.empty() )
         text += ' ';
      text += word;
   }
   return text;
}

double Real( const std::string& word )
{
   double value = 0;
   const auto [end, error] = std::from_chars( word.data(), word.data() + word.size(), value );
   if ( error != std::errc() || end != word.data() + word.size() || !std::isfinite( value ) )
      throw ScriptError{ "not a number: '" + Shown( word ) + "'" };
   return value;
}

int Integer( const std::string& word )
{
   int value = 0;
   const auto [end, error] = std::from_chars( word.data(), word.data() + word.size(), value );
   if ( error != std::errc() || end != word.data() + word.size() )
      throw ScriptError{ "not a whole number: '" + Shown( word ) + "'" };
   return value;
}

bool OnOff( const std::string& word )
{
   if ( word == "on" || word == "off" )
      return word == "on";
   throw ScriptError{ "expected on or off, not '" + Shown( word ) + "'" };
}

// A key as the script names it: modifiers joined by '+' before the key, a
// letter, a digit or a named key.
struct ScriptKey
{
   int key = 0;
   Qt::KeyboardModifiers modifiers;
   QString text;
};

ScriptKey KeyNamed( const std::string& words )
{
   static const std::map<std::string, Qt::KeyboardModifier> modifierNames = {
      { "ctrl", Qt::ControlModifier }, { "shift", Qt::ShiftModifier }, { "alt", Qt::AltModifier },
      { "meta", Qt::MetaModifier } };
   static const std::map<std::string, Qt::Key> keyNames = {
      { "delete", Qt::Key_Delete },       { "backspace", Qt::Key_Backspace }, { "escape", Qt::Key_Escape },
      { "enter", Qt::Key_Return },        { "tab", Qt::Key_Tab },             { "space", Qt::Key_Space },
      { "left", Qt::Key_Left },           { "right", Qt::Key_Right },         { "up", Qt::Key_Up },
      { "down", Qt::Key_Down },           { "home", Qt::Key_Home },           { "end", Qt::Key_End },
      { "pageup", Qt::Key_PageUp },       { "pagedown", Qt::Key_PageDown } };
   ScriptKey result;
   std::string rest = words;
   for ( std::size_t plus; ( plus = rest.find( '+' ) ) != std::string::npos && plus + 1 < rest.size(); )
   {
      const auto modifier = modifierNames.find( rest.substr( 0, plus ) );
      if ( modifier == modifierNames.end() )
         throw ScriptError{ "unknown modifier '" + Shown( rest.substr( 0, plus ) ) + "' in '" + Shown( words ) + "'" };
      result.modifiers |= modifier->second;
      rest = rest.substr( plus + 1 );
   }
   if ( rest.size() == 1 && std::isalnum( static_cast<unsigned char>( rest[0] ) ) )
   {
      result.key = std::toupper( static_cast<unsigned char>( rest[0] ) );  // Qt's letter and digit keys
      result.text = QString( QChar( result.modifiers & Qt::ShiftModifier ? result.key : rest[0] ) );
      return result;
   }
   const auto named = keyNames.find( rest );
   if ( named == keyNames.end() )
      throw ScriptError{ "unknown key '" + Shown( rest ) + "'" };
   result.key = named->second;
   return result;
}

// How far beyond the edges of a view's image a script may place the pointer:
// 4 times the image's width (height) beyond its left and right (top and
// bottom) edges, and at least 4096 pixels. A person's pointer stays on the
// screen; one placed further would have the interface walk a stroke through
// every pixel up to it.
constexpr double pointerReachInImages = 4;
constexpr double pointerReachAtLeast = 4096;

// The image position of a mouse event, VIEW X Y; a fault of the script
// beyond the pointer's reach.
pcl::DPoint PointerPosition( const View& view, const std::vector<std::string>& a )
{
   const pcl::DPoint position{ Real( a[1] ), Real( a[2] ) };
   const double width = view.Image().Width(), height = view.Image().Height();
   const double reachX = std::max( pointerReachInImages * width, pointerReachAtLeast );
   const double reachY = std::max( pointerReachInImages * height, pointerReachAtLeast );
   if ( position.x < -reachX || position.x > width + reachX || position.y < -reachY || position.y > height + reachY )
      throw ScriptError{ "the position " + Shown( a[1] ) + " " + Shown( a[2] ) + " is out of the pointer's reach on '"
                         + Shown( a[0] ) + "': x from " + std::to_string( int64_t( -reachX ) ) + " to "
                         + std::to_string( int64_t( width + reachX ) ) + ", y from " + std::to_string( int64_t( -reachY ) )
                         + " to " + std::to_string( int64_t( height + reachY ) ) };
   return position;
}

} // namespace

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
           return StepLines::Fault{ error.message, error.line > 0 ? error.line : line.number };
        }
     } )
{
   Console::Instance().SetDisplay( &m_stepLines );
}

ScriptDriver::~ScriptDriver()
{
   Console::Instance().SetDisplay( &m_mainWindow.Progress() );
}

const std::map<std::string, ScriptDriver::Command>& ScriptDriver::Commands()
{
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
   if ( !m_mainWindow.isVisible() )
      throw ScriptError{ "the host has quit: no command follows a quit" };
   const std::string& name = line.words.front();
   if ( !m_uncheckedError.empty() && name != "expect-message" )
      throw ScriptError{ "the host reported an error that no expect-message checked: " + Shown( m_uncheckedError ),
                         m_uncheckedErrorLine };
   const auto command = Commands().find( name );
   if ( command == Commands().end() )
      throw ScriptError{ "unknown command '" + Shown( name ) + "'" };
   const Arguments arguments( line.words.begin() + 1, line.words.end() );
   if ( arguments.size() < command->second.minArguments || arguments.size() > command->second.maxArguments )
      throw ScriptError{ std::string( "usage: " ) + command->second.usage };

   const int enclosingLine = std::exchange( m_currentLine, line.number );
   ( this->*command->second.run )( arguments );
   QApplication::processEvents();
   m_currentLine = enclosingLine;

   if ( std::optional<StepLines::Fault> fault = m_stepLines.TakeFault() )
      throw ScriptError{ fault->first, fault->second };
   if ( std::optional<std::string> fault = m_dialogs.TakeFault() )
      throw ScriptError{ *fault };
   if ( std::optional<std::string> error = m_dialogs.TakeUncheckedError() )
   {
      m_uncheckedError = *error;
      m_uncheckedErrorLine = line.number;
   }
}

void ScriptDriver::Finish()
{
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
   const std::size_t slash = name.find( '/' );
   ImageWindow& window = WindowNamed( name.substr( 0, slash ) );
   View* view = slash == std::string::npos ? &window.MainView() : window.FindView( name.substr( slash + 1 ) );
   if ( view == nullptr || ( slash != std::string::npos && view->IsMainView() ) )
      throw ScriptError{ "no view named '" + Shown( name ) + "'" };
   if ( &window.CurrentView() != view )
      window.SelectView( *view );
   return *view;
}

std::string ScriptDriver::PathOf( const std::string& word ) const
{
   return ( m_folder / word ).string();
}

Qt::MouseButton ScriptDriver::ButtonNamed( const Arguments& a, std::size_t index ) const
{
   if ( a.size() <= index )
      return Qt::LeftButton;
   static const std::map<std::string, Qt::MouseButton> names = {
      { "left", Qt::LeftButton }, { "right", Qt::RightButton }, { "middle", Qt::MiddleButton } };
   const auto found = names.find( a[index] );
   if ( found == names.end() )
      throw ScriptError{ "unknown mouse button '" + Shown( a[index] ) + "': left, right or middle" };
   return found->second;
}

// --- Windows ------------------------------------------------------------------

void ScriptDriver::Open( const Arguments& a )
{
   RunReported( [&] { m_mainWindow.OpenImage( a[0], PathOf( a[1] ) ); } );
}

void ScriptDriver::Close( const Arguments& a )
{
   ImageWindow& window = WindowNamed( a[0] );
   RunReported( [&] { Workspace::Instance().Close( window ); } );
}

void ScriptDriver::Preview( const Arguments& a )
{
   ImageWindow& window = WindowNamed( a[0] );
   const pcl::Rect rect{ Integer( a[2] ), Integer( a[3] ), Integer( a[4] ), Integer( a[5] ) };
   RunReported( [&] { window.CreatePreview( a[1], rect ); } );
}

void ScriptDriver::Activate( const Arguments& a )
{
   Workspace::Instance().Activate( WindowNamed( a[0] ) );
}

void ScriptDriver::Zoom( const Arguments& a )
{
   ImageWindow& window = WindowNamed( a[0] );
   const double factor = Real( a[1] );
   RunReported( [&] { m_mainWindow.WidgetOf( window ).SetZoom( factor ); } );
}

void ScriptDriver::Undo( const Arguments& a )
{
   ImageWindow& window = WindowNamed( a[0] );
   RunReported( [&] { Workspace::Instance().Undo( window ); } );
}

void ScriptDriver::Redo( const Arguments& a )
{
   ImageWindow& window = WindowNamed( a[0] );
   RunReported( [&] { Workspace::Instance().Redo( window ); } );
}

// --- Masks --------------------------------------------------------------------

// The Mask menu offers what changes a mask only for a window that has one.
ImageWindow& ScriptDriver::MaskedWindowNamed( const std::string& name, const char* command ) const
{
   ImageWindow& window = WindowNamed( name );
   if ( window.Mask() == nullptr )
      throw ScriptError{ "the window '" + Shown( name ) + "' has no mask: the Mask menu does not offer " + command
                         + " for it" };
   return window;
}

void ScriptDriver::Mask( const Arguments& a )
{
   ImageWindow& window = a[1] == "none" ? MaskedWindowNamed( a[0], "Remove Mask" ) : WindowNamed( a[0] );
   ImageWindow* mask = a[1] == "none" ? nullptr : &WindowNamed( a[1] );
   RunReported( [&] { Workspace::Instance().SetMask( window, mask ); } );
}

void ScriptDriver::MaskEnable( const Arguments& a )
{
   ImageWindow& window = MaskedWindowNamed( a[0], "Enable Mask" );
   RunReported( [&] { Workspace::Instance().EnableMask( window, true ); } );
}

void ScriptDriver::MaskDisable( const Arguments& a )
{
   ImageWindow& window = MaskedWindowNamed( a[0], "Disable Mask" );
   RunReported( [&] { Workspace::Instance().EnableMask( window, false ); } );
}

void ScriptDriver::MaskInvert( const Arguments& a )
{
   ImageWindow& window = MaskedWindowNamed( a[0], "Invert Mask" );
   const bool invert = OnOff( a[1] );
   RunReported( [&] { Workspace::Instance().InvertMask( window, invert ); } );
}

// --- The interface ------------------------------------------------------------

void ScriptDriver::Launch( const Arguments& )
{
   const auto processes = m_mainWindow.Module().Module().Processes();
   if ( processes.IsEmpty() )
      throw ScriptError{ "the module has no process to launch" };
   m_mainWindow.LaunchProcess( *processes[0] );
}

InterfaceWindowWidget& ScriptDriver::OpenInterfaceWidget() const
{
   const auto processes = m_mainWindow.Module().Module().Processes();
   InterfaceWindowWidget* widget = processes.IsEmpty() ? nullptr : m_mainWindow.InterfaceWidgetOf( *processes[0] );
   if ( widget == nullptr || !widget->isVisible() )
      throw ScriptError{ "the interface window is not open" };
   return *widget;
}

void ScriptDriver::ClickInterfaceButton( const char* name )
{
   QAbstractButton* button = OpenInterfaceWidget().Button( name );
   if ( button == nullptr )
      throw ScriptError{ std::string( "the interface window has no " ) + name + " button" };
   if ( !button->isEnabled() )
      throw ScriptError{ std::string( "the interface window's " ) + name + " button is disabled" };
   button->click();
}

void ScriptDriver::CancelButton( const Arguments& )
{
   ClickInterfaceButton( "cancel" );
}

void ScriptDriver::ExecuteButton( const Arguments& )
{
   ClickInterfaceButton( "execute" );
}

void ScriptDriver::ResetButton( const Arguments& )
{
   ClickInterfaceButton( "reset" );
}

// The interface window's own close button.
void ScriptDriver::CloseInterface( const Arguments& )
{
   OpenInterfaceWidget().close();
}

// --- The interface's controls ---------------------------------------------------
// Controls are named by the names the interface gave them.

QWidget& ScriptDriver::WorkableControl( const std::string& name ) const
{
   QWidget* control = OpenInterfaceWidget().InterfaceControl()->findChild<QWidget*>( QString::fromStdString( name ) );
   if ( control == nullptr )
      throw ScriptError{ "the interface window has no control named '" + Shown( name ) + "'" };
   if ( !control->isEnabled() )
      throw ScriptError{ "the control '" + Shown( name ) + "' is disabled" };
   return *control;
}

void ScriptDriver::Set( const Arguments& a )
{
   auto* control = dynamic_cast<NumericControlWidget*>( &WorkableControl( a[0] ) );
   if ( control == nullptr )
      throw ScriptError{ "'" + Shown( a[0] ) + "' is not a numeric control" };
   control->Type( QString::fromStdString( a[1] ) );  // any text, as a person may type
}

// A button is clicked; any other control gets a press and a release of the
// left mouse button at its centre.
void ScriptDriver::Click( const Arguments& a )
{
   QWidget& control = WorkableControl( a[0] );
   if ( auto* button = qobject_cast<QAbstractButton*>( &control ) )
   {
      button->click();
      return;
   }
   const QPointF centre = QRectF( control.rect() ).center();
   for ( QEvent::Type type : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease } )
   {
      QMouseEvent event( type, centre, control.mapToGlobal( centre ), Qt::LeftButton,
                         type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier );
      QApplication::sendEvent( &control, &event );
   }
}

// The labels the interface made (not the labels of its numeric controls).
void ScriptDriver::ExpectLabel( const Arguments& a )
{
   const std::string text = JoinedWords( a );
   std::string shown;
   for ( const QLabel* label : OpenInterfaceWidget().InterfaceControl()->findChildren<QLabel*>() )
   {
      if ( dynamic_cast<const NumericControlWidget*>( label->parentWidget() ) != nullptr )
         continue;
      if ( label->text().toStdString() == text )
         return;
      shown += ( shown.empty() ? "'" : ", '" ) + Shown( label->text().toStdString() ) + "'";
   }
   throw ScriptError{ "no label shows '" + Shown( text ) + "'; the labels show " + ( shown.empty() ? "nothing" : shown ) };
}

// --- Instances of the interface ----------------------------------------------

// What a click on New Instance stores, without the file dialog.
void ScriptDriver::NewInstance( const Arguments& a )
{
   OpenInterfaceWidget().StoreInstanceAs( PathOf( a[0] ) );
}

// The new-instance button dragged onto the window and dropped there: the
// drag's enter and drop events on the window's viewport.
void ScriptDriver::ApplyNewInstance( const Arguments& a )
{
   InterfaceWindow& source = OpenInterfaceWidget().Window();
   QWidget* viewport = m_mainWindow.WidgetOf( WindowNamed( a[0] ) ).viewport();
   const std::unique_ptr<QMimeData> data( NewInstanceMimeData( source ) );
   const QPointF centre = QRectF( viewport->rect() ).center();
   QDragEnterEvent enter( centre.toPoint(), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier );
   QApplication::sendEvent( viewport, &enter );
   if ( !enter.isAccepted() )
      throw ScriptError{ "the window '" + Shown( a[0] ) + "' does not take the new instance" };
   QDropEvent drop( centre, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier );
   QApplication::sendEvent( viewport, &drop );
}

void ScriptDriver::Import( const Arguments& a )
{
   m_mainWindow.ImportInstanceFile( PathOf( a[0] ) );
}

// N counts the executions in effect: undone ones are not counted.
void ScriptDriver::ExpectHistory( const Arguments& a )
{
   const ProcessingHistory& history = WindowNamed( a[0] ).MainView().History();
   const int expected = Integer( a[1] );
   if ( expected < 0 || std::size_t( expected ) != history.Position() )
      throw ScriptError{ "the processing history of '" + Shown( a[0] ) + "' has " + std::to_string( history.Position() )
                         + " execution(s) in effect (" + std::to_string( history.Length() ) + " in all), not "
                         + Shown( a[1] ) };
}

void ScriptDriver::ExpectDynamic( const Arguments& a )
{
   const bool expected = OnOff( a[0] );
   if ( DynamicMode::Instance().IsActive() != expected )
      throw ScriptError{ expected ? "the host is not in dynamic mode" : "the host is in dynamic mode" };
}

// --- Events on views ----------------------------------------------------------

// The pointer enters at the viewport's top left corner, or at X Y.
void ScriptDriver::Enter( const Arguments& a )
{
   if ( a.size() == 2 )
      throw ScriptError{ "usage: enter VIEW [X Y]" };
   View& view = ViewNamed( a[0] );
   QWidget* viewport = m_mainWindow.WidgetOf( view.Window() ).viewport();
   QPointF at( 0, 0 );
   if ( a.size() == 3 )
   {
      const pcl::DPoint position = view.Window().Viewport().ImageToViewport( PointerPosition( view, a ) );
      at = QPointF( position.x, position.y );
   }
   QEnterEvent event( at, at, viewport->mapToGlobal( at ) );
   QApplication::sendEvent( viewport, &event );
}

void ScriptDriver::Leave( const Arguments& a )
{
   View& view = ViewNamed( a[0] );
   QEvent event( QEvent::Leave );
   QApplication::sendEvent( m_mainWindow.WidgetOf( view.Window() ).viewport(), &event );
}

// A mouse event at image coordinates, placed on the viewport through the
// window's zoom and scroll, as a person's pointer would bring it.
void ScriptDriver::SendMouse( QEvent::Type type, const Arguments& a, Qt::MouseButton button )
{
   View& view = ViewNamed( a[0] );
   const pcl::DPoint image = PointerPosition( view, a );
   const pcl::DPoint at = view.Window().Viewport().ImageToViewport( image );
   QWidget* viewport = m_mainWindow.WidgetOf( view.Window() ).viewport();
   const QPointF local( at.x, at.y );
   QMouseEvent event( type, local, viewport->mapToGlobal( local ), button, m_heldButtons, Qt::NoModifier );
   QApplication::sendEvent( viewport, &event );
}

void ScriptDriver::Move( const Arguments& a )
{
   m_heldButtons = a.size() > 3 ? Qt::MouseButtons( ButtonNamed( a, 3 ) ) : Qt::MouseButtons();
   SendMouse( QEvent::MouseMove, a, Qt::NoButton );
}

void ScriptDriver::Press( const Arguments& a )
{
   const Qt::MouseButton button = ButtonNamed( a, 3 );
   m_heldButtons |= button;
   SendMouse( QEvent::MouseButtonPress, a, button );
}

void ScriptDriver::Release( const Arguments& a )
{
   const Qt::MouseButton button = ButtonNamed( a, 3 );
   m_heldButtons &= ~Qt::MouseButtons( button );
   SendMouse( QEvent::MouseButtonRelease, a, button );
}

// A key pressed and released on the image window. Qt offers a press that is
// sent (not spontaneous) to a widget as a shortcut override first, then to
// the host's shortcuts, as it does a person's.
void ScriptDriver::Key( const Arguments& a )
{
   View& view = ViewNamed( a[0] );
   const ScriptKey key = KeyNamed( a[1] );
   ImageWindowWidget& widget = m_mainWindow.WidgetOf( view.Window() );
   for ( QEvent::Type type : { QEvent::KeyPress, QEvent::KeyRelease } )
   {
      QKeyEvent event( type, key.key, key.modifiers, key.text );
      QApplication::sendEvent( &widget, &event );
   }
}

// --- Messages -----------------------------------------------------------------

// yes and no answer a message box; save FILE, discard and cancel the
// question about an image's unsaved changes (save as a person would choose
// the file next).
void ScriptDriver::Answer( const Arguments& a )
{
   if ( a[0] == "save" && a.size() == 2 )
   {
      m_dialogs.QueueAnswer( SaveChoice{ SaveChoice::Answer::Save, PathOf( a[1] ) } );
      return;
   }
   if ( a.size() == 2 || ( a[0] != "yes" && a[0] != "no" && a[0] != "discard" && a[0] != "cancel" ) )
      throw ScriptError{ "expected yes, no, save IMAGE.fits, discard or cancel, not '" + Shown( JoinedWords( a ) ) + "'" };
   if ( a[0] == "yes" || a[0] == "no" )
      m_dialogs.QueueAnswer( a[0] == "yes" ? pcl::StdButton::Yes : pcl::StdButton::No );
   else
      m_dialogs.QueueAnswer(
         SaveChoice{ a[0] == "discard" ? SaveChoice::Answer::Discard : SaveChoice::Answer::Cancel, std::string() } );
}

void ScriptDriver::ExpectMessage( const Arguments& a )
{
   const std::string text = JoinedWords( a );
   m_uncheckedError.clear();
   if ( m_dialogs.LastMessage().find( text ) == std::string::npos )
      throw ScriptError{ "expected a message showing '" + Shown( text ) + "', the last one showed '"
                         + Shown( m_dialogs.LastMessage() ) + "'" };
}

void ScriptDriver::ExpectStatus( const Arguments& a )
{
   const std::string text = JoinedWords( a );
   const std::string shown = m_mainWindow.StatusMessage().toStdString();
   if ( shown.find( text ) == std::string::npos )
      throw ScriptError{ "expected the status bar to show '" + Shown( text ) + "', it shows '" + Shown( shown ) + "'" };
}

// What a person sees of the windows on the screen: the main window within
// the screen's available area, each image window's title bar shown whole,
// each image window showing its whole image unless it reaches the edge of
// the image area, and the interface window no wider than its controls need.
void ScriptDriver::ExpectLayout( const Arguments& )
{
   QApplication::processEvents();
   const std::vector<std::string> faults = m_mainWindow.LayoutFaults();
   if ( faults.empty() )
      return;
   std::string text;
   for ( const std::string& fault : faults )
      text += ( text.empty() ? "" : "; " ) + fault;
   throw ScriptError{ "the windows are not laid out as a person needs: " + text };
}

// --- Images and pictures ------------------------------------------------------

void ScriptDriver::Save( const Arguments& a )
{
   View& view = ViewNamed( a[0] );
   RunReported( [&] { m_mainWindow.SaveImage( view, PathOf( a[1] ) ); } );
}

void ScriptDriver::ExpectImage( const Arguments& a )
{
   View& view = ViewNamed( a[0] );
   const double tolerance = a.size() > 2 ? Real( a[2] ) : 0;
   if ( tolerance < 0 )
      throw ScriptError{ "a tolerance cannot be negative" };
   pcl::ImageVariant expected;
   try
   {
      expected = ReadFitsImage( PathOf( a[1] ) );
   }
   catch ( const pcl::Error& error )
   {
      throw ScriptError{ Shown( error.Message() ) };
   }
   const std::string difference = ImageDifference( view.Image(), *expected, tolerance );
   if ( !difference.empty() )
      throw ScriptError{ "the image of '" + Shown( a[0] ) + "' differs from " + Shown( a[1] ) + ": " + difference };
}

// A picture written to the word's path as PNG, encoded in memory first and
// then written whole through an atomic output file (see WriteFileAtomically):
// a write that fails (beyond the file-size limit, say) says why, and leaves
// the previous file as it was and no partial one.
void ScriptDriver::SavePicture( const QImage& picture, const std::string& word ) const
{
   QByteArray encoded;
   QBuffer buffer( &encoded );
   buffer.open( QIODevice::WriteOnly );
   QImageWriter writer( &buffer, "png" );
   if ( !writer.write( picture ) )
      throw ScriptError{ "cannot encode the picture '" + Shown( word ) + "': " + writer.errorString().toStdString() };
   try
   {
      WriteFileAtomically( PathOf( word ), std::string_view( encoded.constData(), std::size_t( encoded.size() ) ) );
   }
   catch ( const pcl::Error& error )
   {
      throw ScriptError{ Shown( error.Message() ) };
   }
}

void ScriptDriver::Render( const Arguments& a )
{
   View& view = ViewNamed( a[0] );
   SavePicture( m_mainWindow.WidgetOf( view.Window() ).RenderAtZoomOne(), a[1] );
}

void ScriptDriver::RenderInterface( const Arguments& a )
{
   InterfaceWindowWidget& window = OpenInterfaceWidget();
   QApplication::processEvents();
   SavePicture( window.Picture().toImage(), a[0] );
}

void ScriptDriver::Screenshot( const Arguments& a )
{
   QApplication::processEvents();
   SavePicture( m_mainWindow.grab().toImage(), a[0] );
}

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
   Workspace::Instance().Activate( WindowNamed( a[0] ) );
   m_mainWindow.ExecuteStoredInstance( PathOf( a[1] ) );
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
