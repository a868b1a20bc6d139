#include "script/ScriptDriver.h"

#include "core/MessageText.h"
#include "core/ModuleLoader.h"
#include "gui/ImageWindowWidget.h"
#include "gui/InterfaceWindowWidget.h"
#include "gui/MainWindow.h"
#include "gui/NewInstanceButton.h"
#include "gui/NumericControlWidget.h"
#include "interactive/DynamicMode.h"
#include "interactive/InterfaceDispatch.h"
#include "interactive/InterfaceInstances.h"
#include "interactive/Workspace.h"
#include "script/ScriptWords.h"
#include "platform/MetaModule.h"
#include "platform/MetaProcess.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>

// The script's commands on the interface window: its buttons, its controls
// and the instances it makes and takes.

namespace corvane_host
{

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

QAbstractButton& ScriptDriver::WorkableInterfaceButton( const char* name ) const
{
   QAbstractButton* button = OpenInterfaceWidget().Button( name );
   if ( button == nullptr )
      throw ScriptError{ std::string( "the interface window has no " ) + name + " button" };
   if ( !button->isEnabled() )
      throw ScriptError{ std::string( "the interface window's " ) + name + " button is disabled" };
   return *button;
}

void ScriptDriver::ClickInterfaceButton( const char* name )
{
   WorkableInterfaceButton( name ).click();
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
   // Any text, as a person may type, but whole: a field would keep only the
   // start of a longer one, which stands for another value.
   const QString text = QString::fromStdString( a[1] );
   if ( text.size() > control->TextLimit() )
      throw ScriptError{ "the text of " + std::to_string( text.size() ) + " characters is longer than the field of '"
                         + Shown( a[0] ) + "' takes (" + std::to_string( control->TextLimit() ) + ")" };
   control->Type( text );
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

// The labels the interface window shows: those the interface made (not the
// labels of its numeric controls) and the host's own.
void ScriptDriver::ExpectLabel( const Arguments& a )
{
   const std::string text = JoinedWords( a );
   std::string shown;
   InterfaceWindowWidget& window = OpenInterfaceWidget();
   for ( const QLabel* label : window.findChildren<QLabel*>() )
   {
      if ( dynamic_cast<const NumericControlWidget*>( label->parentWidget() ) != nullptr || !label->isVisibleTo( &window ) )
         continue;
      if ( label->text().toStdString() == text )
         return;
      shown += ( shown.empty() ? "'" : ", '" ) + Shown( label->text().toStdString() ) + "'";
   }
   throw ScriptError{ "no label shows '" + Shown( text ) + "'; the labels show " + ( shown.empty() ? "nothing" : shown ) };
}

// --- Instances of the interface ----------------------------------------------

// What a click on New Instance stores, without the file dialog: the button
// must be one a person can click.
void ScriptDriver::NewInstance( const Arguments& a )
{
   WorkableInterfaceButton( "new-instance" );
   OpenInterfaceWidget().StoreInstanceAs( PathOf( a[0] ) );
}

// The new-instance button dragged onto the window and dropped there: the
// drag's enter and drop events on the window's viewport. A disabled button
// cannot be dragged.
void ScriptDriver::ApplyNewInstance( const Arguments& a )
{
   WorkableInterfaceButton( "new-instance" );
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
   m_mainWindow.OpenInstance( [&] { return PathOf( a[0] ); } );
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

} // namespace corvane_host
