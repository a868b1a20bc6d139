/*
 * A tool window for an interface window. It stacks the interface's own control, a note on sessions
 * and a bar of buttons, each button made only for a feature the window has. The constructor makes
 * the widget the window's observer and gives the window its control; the destructor takes both
 * back. Each button's action and each question put to the interface go through CallInterface.
 * ShowDynamicMode sets which buttons work from whether this interface holds dynamic mode.
 */
#include "gui/InterfaceWindowWidget.h"

#include "files/FileNames.h"
#include "gui/DialogBoxes.h"
#include "gui/NewInstanceButton.h"
#include "gui/WidgetControl.h"
#include "interactive/DynamicMode.h"
#include "interactive/InterfaceDispatch.h"
#include "interactive/InterfaceInstances.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace corvane_host
{

namespace
{
constexpr int minimumPanelWidth = 240;
constexpr int minimumPanelHeight = 160;
const std::string instanceExtension = ".json";
} // namespace

InterfaceWindowWidget::InterfaceWindowWidget( InterfaceWindow& window, QWidget* parent )
   : QDockWidget( QString::fromStdString( window.Title() ), parent ), m_window( window )
{
   setObjectName( QString::fromStdString( "interface-" + window.Id() ) );
   auto* content = new QWidget( this );
   auto* column = new QVBoxLayout( content );
   auto* control = new QWidget( content );  // the interface's own control
   control->setObjectName( "interface-control" );
   control->setMinimumSize( minimumPanelWidth, minimumPanelHeight );
   column->addWidget( control );
   // The window keeps this control through SetControl below, so it must outlive the window's use
   // of it.
   m_control = std::make_unique<WidgetControl>( control, false );
   m_sessionNote = new QLabel( tr( "Not in dynamic mode: no session runs. Launch %1 from the Process menu, then "
                                   "press on an image to begin one." )
                                  .arg( QString::fromStdString( window.Id() ) ),
                               content );
   m_sessionNote->setObjectName( "session-note" );
   m_sessionNote->setWordWrap( true );
   column->addWidget( m_sessionNote );
   auto* bar = new QHBoxLayout;
   AddButton( *bar, "new-instance", tr( "New Instance" ), pcl::InterfaceFeature::DragObject,
              &InterfaceWindowWidget::NewInstance );
   AddButton( *bar, "execute", tr( "Execute" ), pcl::InterfaceFeature::ExecuteButton, &InterfaceWindowWidget::Execute );
   AddButton( *bar, "cancel", tr( "Cancel" ), pcl::InterfaceFeature::CancelButton, &InterfaceWindowWidget::Cancel );
   AddButton( *bar, "reset", tr( "Reset" ), pcl::InterfaceFeature::ResetButton, &InterfaceWindowWidget::Reset );
   bar->addStretch();
   column->addLayout( bar );
   column->addStretch();  // what the tool window has beyond its contents stays empty, below
   setWidget( content );
   // The observer and the control are set before ShowDynamicMode, which reads the interface's
   // present mode to set the buttons.
   m_window.SetObserver( this );
   m_window.SetControl( m_control.get() );
   ShowDynamicMode();
   setVisible( m_window.IsShown() );
}

InterfaceWindowWidget::~InterfaceWindowWidget()
{
   // Runs in the destructor body, before the member m_control is destroyed, so the window never
   // holds a control that is gone.
   m_window.SetObserver( nullptr );
   m_window.SetControl( nullptr );
}

void InterfaceWindowWidget::AddButton( QLayout& bar, const QString& name, const QString& text,
                                       pcl::InterfaceFeatures feature, void ( InterfaceWindowWidget::*action )() )
{
   // A missing feature leaves no button, so a lookup by that name later finds none.
   if ( !m_window.HasFeature( feature ) )
      return;
   // The DragObject feature gets a button that can also be dragged out onto an image window; a
   // click still calls NewInstance.
   QPushButton* button = feature == pcl::InterfaceFeature::DragObject ? new NewInstanceButton( m_window, text, this )
                                                                      : new QPushButton( text, this );
   button->setObjectName( name );
   connect( button, &QPushButton::clicked, this, action );
   bar.addWidget( button );
}

QAbstractButton* InterfaceWindowWidget::Button( const QString& name ) const
{
   // Null when the window lacks that button's feature; ShowDynamicMode checks for this.
   return findChild<QAbstractButton*>( name );
}

QWidget* InterfaceWindowWidget::InterfaceControl() const
{
   return findChild<QWidget*>( "interface-control" );
}

QPixmap InterfaceWindowWidget::Picture()
{
   const QWidget* content = widget();
   // The grab stops where the laid-out contents end, leaving out the empty stretch below: a top of
   // 20 and a layout height of 300 in a window 600 high grab 320 rows.
   const int contentBottom = content->geometry().top() + content->layout()->sizeHint().height();
   return grab( QRect( 0, 0, width(), std::min( height(), contentBottom ) ) );
}

void InterfaceWindowWidget::TitleChanged()
{
   setWindowTitle( QString::fromStdString( m_window.Title() ) );
}

// Beside the image windows, the tool window takes the width its contents
// need and no more.
void InterfaceWindowWidget::Shown()
{
   show();
   raise();
   // Outside a main window the dock keeps its size.
   if ( auto* main = qobject_cast<QMainWindow*>( parentWidget() ) )
      main->resizeDocks( { this }, { minimumSizeHint().width() }, Qt::Horizontal );
}

// A new instance is what a person drags out of the window onto an image
// window; clicked, this host offers to store it as a file.
void InterfaceWindowWidget::NewInstance()
{
   const QString path = AskInstanceStorePath( this, m_window );
   // An empty path stores nothing.
   if ( !path.isEmpty() )
      StoreInstanceAs( path.toStdString() );
}

bool InterfaceWindowWidget::StoreInstanceAs( const std::string& path )
{
   // The signal below carries this path, with the default extension, not the one asked for.
   const std::string stored = WithDefaultExtension( path, instanceExtension );
   if ( !StoreNewInstance( m_window, stored ) )
      return false;
   emit InstanceStored( QString::fromStdString( stored ) );
   return true;
}

void InterfaceWindowWidget::Execute()
{
   CallInterface( [&] { m_window.Interface().Execute(); } );
}

void InterfaceWindowWidget::Cancel()
{
   CallInterface( [&] { m_window.Interface().Cancel(); } );
}

// Closed while its interface is in dynamic mode, the window asks it to
// cancel (the interface may ask the person first), so that no session goes
// on without its controls; the window closes only once the mode has ended.
void InterfaceWindowWidget::closeEvent( QCloseEvent* event )
{
   // The interface may ask the person first and stay in the mode, so the mode is checked again.
   if ( IsInDynamicMode() )
      Cancel();
   if ( IsInDynamicMode() )
   {
      event->ignore();
      return;
   }
   QDockWidget::closeEvent( event );
}

bool InterfaceWindowWidget::IsInDynamicMode() const
{
   // True only while DynamicMode's interface is this window's own.
   return DynamicMode::Instance().Interface() == &m_window.Interface();
}

bool InterfaceWindowWidget::IsDynamicInterface() const
{
   // Stays false unless the call sets it.
   bool dynamic = false;
   CallInterface( [&] { dynamic = m_window.Interface().IsDynamicInterface(); } );
   return dynamic;
}

void InterfaceWindowWidget::ShowDynamicMode()
{
   const bool inMode = IsInDynamicMode();
   const bool sessionOnly = IsDynamicInterface();
   // Execute and Cancel act only on a running session.
   for ( const char* name : { "execute", "cancel" } )
      if ( QAbstractButton* button = Button( name ) )
         button->setEnabled( inMode );
   // A session-only interface enables these only within its session; any other interface always
   // enables them.
   for ( const char* name : { "new-instance", "reset" } )
      if ( QAbstractButton* button = Button( name ) )
         button->setEnabled( inMode || !sessionOnly );
   // The note shows only for a session-only interface outside its session.
   m_sessionNote->setVisible( sessionOnly && !inMode );
}

void InterfaceWindowWidget::Reset()
{
   CallInterface( [&] { m_window.Interface().ResetInstance(); } );
}

} // namespace corvane_host
