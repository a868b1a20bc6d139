/*
 * Builds the host's main window and keeps it in step with the workspace. The constructor makes the
 * menus and one dock per process interface, then registers this window as the current dialogs,
 * controls toolkit, console display and observer of the workspace, dynamic mode and running
 * executions; the destructor clears these registrations. Image windows get an MDI subwindow when
 * the workspace reports them opened, tracked in m_subWindows by ImageWindow pointer, and lose it
 * when the workspace reports them closing. Menu actions go through OnActiveWindow or
 * OnActiveWidget, which do nothing without an active window and report failures through
 * RunReported. UpdateActions refreshes the Edit and Mask actions whenever the active window or its
 * state changes.
 */
#include "gui/MainWindow.h"

#include "core/Console.h"
#include "core/DynamicTargets.h"
#include "core/InstanceStore.h"
#include "core/ModuleLoader.h"
#include "core/UseGate.h"
#include "core/View.h"
#include "files/FileNames.h"
#include "gui/DialogBoxes.h"
#include "gui/ImageWindowWidget.h"
#include "gui/InterfaceWindowWidget.h"
#include "gui/QtControlToolkit.h"
#include "gui/ReadingProgress.h"
#include "gui/StatusBarProgress.h"
#include "gui/WindowLayout.h"
#include "imagefiles/FitsImageFile.h"
#include "interactive/ClosingQuestions.h"
#include "interactive/DynamicMode.h"
#include "interactive/InterfaceDispatch.h"
#include "interactive/InterfaceInstances.h"
#include "interactive/InterfaceRegistry.h"

#include "platform/Error.h"
#include "platform/MetaModule.h"
#include "platform/MetaProcess.h"
#include "platform/ProcessInterface.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QFileDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace corvane_host
{

namespace
{
const QString instanceFilter = QObject::tr( "Instances (*.json)" );
// WithDefaultExtension in SaveImage adds this to a name without an extension, so "m31" is written
// as "m31.fits".
const std::string fitsExtension = ".fits";
// How long the status bar says that a file was saved, in milliseconds;
// then it shows the dynamic mode again.
constexpr int savedMessageTime = 8000;
} // namespace

// ClosingQuestions saves through SaveImage on the window's main view, so a save offered while
// closing also asks the use gate, marks the history and reports in the status bar.
MainWindow::MainWindow( const LoadedModule& module )
   : m_module( module ), m_area( new QMdiArea( this ) ), m_dialogs( std::make_unique<DialogBoxes>( this ) ),
     m_controls( std::make_unique<QtControlToolkit>() ),
     m_progress( new StatusBarProgress( this ) ), m_modeLabel( new QLabel( this ) ),
     m_closing( std::make_unique<ClosingQuestions>(
        [this]( ImageWindow& window, const std::string& path ) { SaveImage( window.MainView(), path ); } ) )
{
   setWindowTitle( tr( "Corvane Host" ) );
   // The window is centred in the available area: it is at 1920x1040 from (0,0) and the window is
   // 1600x900, so the offset is (320,140)/2 = (160,70). resize comes first because move reads the
   // new width() and height().
   const QRect available = screen()->availableGeometry();
   resize( InitialMainWindowSize( *screen() ) );
   move( available.topLeft() + QPoint( available.width() - width(), available.height() - height() ) / 2 );
   m_area->setViewMode( QMdiArea::SubWindowView );
   setCentralWidget( m_area );
   // Viewport resizes reach eventFilter, which refits the image windows.
   m_area->viewport()->installEventFilter( this );
   // A frame the area activates (by a click, for instance) is made the workspace's active window.
   // The check against ActiveWindow stops a loop, because WindowActivated sets the area's active
   // frame in turn. A null frame is ignored, so the workspace keeps its active window.
   connect( m_area, &QMdiArea::subWindowActivated, this, [this]( QMdiSubWindow* sub ) {
      if ( sub == nullptr )
         return;
      for ( const auto& [window, subWindow] : m_subWindows )
         if ( subWindow == sub && Workspace::Instance().ActiveWindow() != window )
            Workspace::Instance().Activate( const_cast<ImageWindow&>( *window ) );
   } );
   statusBar()->addWidget( m_modeLabel );
   statusBar()->addPermanentWidget( m_progress );

   // The actions must exist before UpdateActions runs below, and the docks must exist before
   // ShowDynamicMode walks m_interfaceWidgets.
   CreateFileMenu();
   CreateEditMenu();
   CreateViewMenu();
   CreateMaskMenu();
   CreateProcessMenu();
   CreateInterfaceWindows();

   // Once these registrations are made, workspace, mode and execution notices can reach this
   // window.
   UserDialogs::SetCurrent( m_dialogs.get() );
   ControlToolkit::SetCurrent( m_controls.get() );
   Console::Instance().SetDisplay( m_progress );
   Workspace::Instance().SetObserver( this );
   DynamicMode::Instance().SetObserver( [this] { ShowDynamicMode(); } );
   RunningExecutions::Instance().SetObserver(
      [this]( View& view, const ExecutionEnd* ended ) { ShowExecution( view, ended ); } );
   // Starts with the current mode label and with every window action in its no-window state.
   ShowDynamicMode();
   UpdateActions( nullptr );
}

// Nothing may leave a destructor: a failure while the windows close (memory
// running out) is reported, and the windows left open go with the process.
MainWindow::~MainWindow()
{
   // The mode and execution observers are cleared before CloseAll, so no notice that it triggers
   // reaches ShowDynamicMode or ShowExecution. The workspace observer stays set during CloseAll,
   // so WindowClosing removes each frame from m_subWindows.
   DynamicMode::Instance().SetObserver( nullptr );
   RunningExecutions::Instance().SetObserver( nullptr );
   RunReported( [] { Workspace::Instance().CloseAll(); } );
   Workspace::Instance().SetObserver( nullptr );
   Console::Instance().SetDisplay( nullptr );
   ControlToolkit::SetCurrent( nullptr );
   UserDialogs::SetCurrent( nullptr );
}

// --- Menus --------------------------------------------------------------------

void MainWindow::CreateFileMenu()
{
   QMenu* menu = menuBar()->addMenu( tr( "&File" ) );
   menu->addAction( tr( "&Open..." ), QKeySequence::Open, this, &MainWindow::OpenFiles );
   // The dialog is passed in as a FileChoice, so OpenInstance asks the use gate before any dialog
   // opens.
   menu->addAction( tr( "Open &Instance..." ), this, [this] { OpenInstance( InstanceFileDialog( tr( "Open Instance" ) ) ); } );
   // Works on the current view of the active window, which need not be its main view; the save
   // dialog runs only if the gate allows the save.
   menu->addAction( tr( "Save &As..." ), QKeySequence::SaveAs, this, [this] {
      if ( ImageWindow* window = Workspace::Instance().ActiveWindow() )
         SaveAs( window->CurrentView(), [this, window] { return AskImageSavePath( this, *window ).toStdString(); } );
   } );
   QAction* close = menu->addAction( tr( "&Close" ), this, [this] {
      OnActiveWindow( [this]( ImageWindow& w ) { CloseAsked( w ); } );
   } );
   // setShortcuts takes every platform binding of Close. WindowOpened removes these keys from each
   // frame's own system menu.
   close->setShortcuts( QKeySequence::Close );
   menu->addSeparator();
   // Quit goes through QWidget::close, so closeEvent asks the closing questions.
   menu->addAction( tr( "&Quit" ), QKeySequence::Quit, this, &QWidget::close );
}

void MainWindow::CreateEditMenu()
{
   QMenu* menu = menuBar()->addMenu( tr( "&Edit" ) );
   // UpdateActions sets the text of Undo and Redo to name the step and enables them only when that
   // step exists.
   m_undo = menu->addAction( tr( "&Undo" ), QKeySequence::Undo, this,
                             [this] { OnActiveWindow( []( ImageWindow& w ) { Workspace::Instance().Undo( w ); } ); } );
   m_redo = menu->addAction( tr( "&Redo" ), QKeySequence::Redo, this,
                             [this] { OnActiveWindow( []( ImageWindow& w ) { Workspace::Instance().Redo( w ); } ); } );
}

void MainWindow::CreateViewMenu()
{
   QMenu* menu = menuBar()->addMenu( tr( "&View" ) );
   menu->addAction( tr( "Zoom to &Fit" ), this, [this] { OnActiveWidget( &ImageWindowWidget::ZoomToFit ); } );
   menu->addAction( tr( "Zoom &1:1" ), this, [this] {
      OnActiveWidget( []( ImageWindowWidget& w ) { w.SetZoom( 1 ); } );
   } );
   menu->addAction( tr( "Zoom &In" ), QKeySequence::ZoomIn, this, [this] { OnActiveWidget( &ImageWindowWidget::ZoomIn ); } );
   menu->addAction( tr( "Zoom &Out" ), QKeySequence::ZoomOut, this,
                    [this] { OnActiveWidget( &ImageWindowWidget::ZoomOut ); } );
}

void MainWindow::CreateMaskMenu()
{
   QMenu* menu = menuBar()->addMenu( tr( "&Mask" ) );
   QMenu* choices = menu->addMenu( tr( "&Select Mask" ) );
   // The submenu is rebuilt each time it opens, so it lists the windows as they are at that
   // moment.
   connect( choices, &QMenu::aboutToShow, this, [this, choices] { FillMaskChoices( *choices ); } );
   m_removeMask = menu->addAction( tr( "&Remove Mask" ), this, [this] {
      OnActiveWindow( []( ImageWindow& w ) { Workspace::Instance().SetMask( w, nullptr ); } );
   } );
   m_enableMask = menu->addAction( tr( "&Enable Mask" ), this, [this] {
      OnActiveWindow( []( ImageWindow& w ) { Workspace::Instance().EnableMask( w, true ); } );
   } );
   m_disableMask = menu->addAction( tr( "&Disable Mask" ), this, [this] {
      OnActiveWindow( []( ImageWindow& w ) { Workspace::Instance().EnableMask( w, false ); } );
   } );
   m_invertMask = menu->addAction( tr( "&Invert Mask" ), this, [this] {
      OnActiveWindow( []( ImageWindow& w ) { Workspace::Instance().InvertMask( w, !w.IsMaskInverted() ); } );
      // Qt ticks the action before the change, which may be refused.
      UpdateActions( Workspace::Instance().ActiveWindow() );
   } );
   m_invertMask->setCheckable( true );
   // As with Invert Mask, the check mark is set again from the widget's real state.
   m_showMask = menu->addAction( tr( "S&how Mask" ), this, [this] {
      OnActiveWidget( []( ImageWindowWidget& w ) { w.ShowMask( !w.IsMaskShown() ); } );
      UpdateActions( Workspace::Instance().ActiveWindow() );
   } );
   m_showMask->setCheckable( true );
}

// The other open windows of the active window's width and height.
void MainWindow::FillMaskChoices( QMenu& menu )
{
   // The menu is cleared on every opening, because aboutToShow fires each time.
   menu.clear();
   ImageWindow* active = Workspace::Instance().ActiveWindow();
   if ( active == nullptr )
      return;
   for ( const auto& window : Workspace::Instance().Windows() )
   {
      // A mask must be another window of the same width and height: with an active image of
      // 4096x4096, a 2048x2048 window is not offered.
      if ( window.get() == active || window->Image().Width() != active->Image().Width()
           || window->Image().Height() != active->Image().Height() )
         continue;
      ImageWindow* mask = window.get();
      // The action holds raw window pointers, but it only lives until the next opening clears the
      // menu. A SetMask that fails is reported.
      menu.addAction( QString::fromStdString( mask->Id() ), this, [active, mask] {
         RunReported( [&] { Workspace::Instance().SetMask( *active, mask ); } );
      } );
   }
}

void MainWindow::CreateProcessMenu()
{
   QMenu* menu = menuBar()->addMenu( tr( "&Process" ) );
   // One action for each process of the loaded module, in the module's order.
   for ( const pcl::MetaProcess* process : m_module.Module().Processes() )
      menu->addAction( QString::fromStdString( process->Id().ToStdString() ), this,
                       [this, process] { LaunchProcess( *process ); } );
   menu->addSeparator();
   menu->addAction( tr( "&Execute Instance..." ), this, [this] {
      // Without an active window, nothing happens and no dialog opens.
      if ( ImageWindow* window = Workspace::Instance().ActiveWindow() )
         ExecuteInstance( *window, InstanceFileDialog( tr( "Execute Instance" ) ) );
   } );
}

void MainWindow::CreateInterfaceWindows()
{
   for ( const pcl::MetaProcess* process : m_module.Module().Processes() )
   {
      // Processes without an interface window get no dock.
      InterfaceWindow* window = InterfaceRegistry::Instance().ForProcess( *process );
      if ( window == nullptr )
         continue;
      auto* widget = new InterfaceWindowWidget( *window, this );
      connect( widget, &InterfaceWindowWidget::InstanceStored, this,
               [this, window]( const QString& path ) { ShowSaved( window->Id() + " instance", path.toStdString() ); } );
      // Lets eventFilter catch the dock's close, so that it can end the interface's dynamic
      // session first.
      widget->installEventFilter( this );
      addDockWidget( Qt::RightDockWidgetArea, widget );
      // The dock starts visible only if the interface window is already shown.
      widget->setVisible( window->IsShown() );
      m_interfaceWidgets[process] = widget;
   }
}

// Undo and Redo say what they would undo or redo on the window, and are
// enabled only then; the mask actions only when the window has a mask, with
// check marks for an inverted and a shown mask. Null: no window.
void MainWindow::UpdateActions( const ImageWindow* active )
{
   // Position() counts the applied steps. At Position() 2, Undo names the entry at index 1 and
   // Redo names the entry at index 2.
   const ProcessingHistory* history = active != nullptr ? &active->MainView().History() : nullptr;
   const bool canUndo = history != nullptr && history->CanUndo();
   const bool canRedo = history != nullptr && history->CanRedo();
   m_undo->setEnabled( canUndo );
   m_undo->setText( canUndo ? tr( "&Undo %1" ).arg( QString::fromStdString( history->ProcessId( history->Position() - 1 ) ) )
                            : tr( "&Undo" ) );
   m_redo->setEnabled( canRedo );
   m_redo->setText( canRedo ? tr( "&Redo %1" ).arg( QString::fromStdString( history->ProcessId( history->Position() ) ) )
                            : tr( "&Redo" ) );
   // hasMask is false when active is null, so the dereferences below happen only with a window.
   // WidgetOf needs the window's frame to be in m_subWindows.
   const bool hasMask = active != nullptr && active->Mask() != nullptr;
   for ( QAction* action : { m_removeMask, m_invertMask, m_showMask } )
      action->setEnabled( hasMask );
   m_enableMask->setEnabled( hasMask && !active->IsMaskEnabled() );
   m_disableMask->setEnabled( hasMask && active->IsMaskEnabled() );
   m_invertMask->setChecked( hasMask && active->IsMaskInverted() );
   m_showMask->setChecked( hasMask && WidgetOf( *active ).IsMaskShown() );
}

void MainWindow::OnActiveWindow( const std::function<void( ImageWindow& )>& operation )
{
   if ( ImageWindow* window = Workspace::Instance().ActiveWindow() )
      RunReported( [&] { operation( *window ); } );
}

void MainWindow::OnActiveWidget( const std::function<void( ImageWindowWidget& )>& operation )
{
   if ( ImageWindow* window = Workspace::Instance().ActiveWindow() )
      RunReported( [&] { operation( WidgetOf( *window ) ); } );
}

void MainWindow::OpenFiles()
{
   // Each file opens on its own: a failure is reported and the next file still opens. The empty id
   // makes OpenImage derive one from the file name.
   for ( const QString& path : QFileDialog::getOpenFileNames( this, tr( "Open Images" ), QString(), FitsImagesFilter() ) )
      RunReported( [&] { OpenImage( std::string(), path.toStdString() ); } );
}

MainWindow::FileChoice MainWindow::InstanceFileDialog( const QString& title )
{
   // Returns a deferred dialog, not a path. It opens only when the operation calls it, after the
   // gate. A cancelled dialog gives an empty string.
   return [this, title] { return QFileDialog::getOpenFileName( this, title, QString(), instanceFilter ).toStdString(); };
}

// An image an execution paints is not saved (see SaveImage): a person
// learns it before choosing a file.
void MainWindow::SaveAs( View& view, const FileChoice& choose )
{
   // A refusal ends the save before the dialog opens. SaveImage asks the gate again, because it is
   // also called directly.
   if ( !RunReported( [&] { UseGate::RefuseSave( view.Window() ); } ) )
      return;
   const std::string path = choose();
   // An empty path means the person cancelled: nothing is written.
   if ( !path.empty() )
      RunReported( [&] { SaveImage( view, path ); } );
}

// The interface waits while an execution runs (see OfferInstance).
bool MainWindow::OpenInstance( const FileChoice& choose )
{
   if ( !RunReported( [] { UseGate::RefuseInterfaceWork( "open an instance" ); } ) )
      return false;
   const std::string path = choose();
   if ( path.empty() )
      return false;
   InstancePointer instance;
   // A file that cannot be read or restored is reported, and the result is false.
   if ( !RunReported( [&] { instance = RestoreInstanceFile( m_module, path ); } ) )
      return false;
   // An instance without a process records no path. Otherwise its interface window remembers the
   // file the instance came from.
   if ( InterfaceWindow* window = instance->Process() != nullptr
                                     ? InterfaceRegistry::Instance().ForProcess( *instance->Process() )
                                     : nullptr )
      window->SetInstancePath( path );
   // The result is whether the interface imported the instance.
   return OfferInstance( *instance );
}

// Which process the file holds is known only once it is read: the gate is
// asked for any, and again for that one as it executes.
void MainWindow::ExecuteInstance( ImageWindow& window, const FileChoice& choose )
{
   // The view is taken once, so the gate's answer and the Apply both concern the same view.
   View& view = window.CurrentView();
   if ( !RunReported( [&] { UseGate::RefuseExecution( view, "execute an instance" ); } ) )
      return;
   const std::string path = choose();
   if ( path.empty() )
      return;
   // Reading and applying share one reported block: a failure in either one is reported once, and
   // no instance is applied.
   RunReported( [&] {
      InstancePointer instance = RestoreInstanceFile( m_module, path );
      Workspace::Instance().Apply( *instance, view );
   } );
}

// --- Operations ---------------------------------------------------------------

std::string MainWindow::UniqueWindowId( const std::string& path ) const
{
   // "/data/m31.fits" gives "m31". If that id is taken, the loop tries "m31_2", then "m31_3",
   // until FindWindow finds no window with the id.
   const std::string stem = std::filesystem::path( path ).stem().string();
   std::string id = stem.empty() ? "image" : stem;
   for ( int n = 2; Workspace::Instance().FindWindow( id ) != nullptr; ++n )
      id = stem + "_" + std::to_string( n );
   return id;
}

ImageWindow& MainWindow::OpenImage( std::string id, const std::string& path )
{
   if ( id.empty() )
      id = UniqueWindowId( path );
   // If ReadImage throws, no window opens and no file path is set.
   ImageWindow& window = Workspace::Instance().Open( id, ReadImage( path ) );
   window.SetFilePath( path );
   return window;
}

// A read that takes long shows its progress with an Abort button (see
// ReadingProgress). An abort is the person's own doing: the status bar
// tells it, and the pcl::ProcessAborted that ends the open shows no error.
// The status bar's word on what came before (an earlier abort) goes as the
// read begins, as it does when an execution begins.
pcl::ImageVariant MainWindow::ReadImage( const std::string& path )
{
   // An earlier message, such as an abort, is cleared as the read begins.
   statusBar()->clearMessage();
   // The progress lives only for this read. The reader polls its Waiting callback, and an abort
   // there ends the read with pcl::ProcessAborted.
   ReadingProgress progress( this, path );
   try
   {
      return ReadFitsImage( path, [&progress] { return progress.Waiting(); } );
   }
   catch ( const pcl::ProcessAborted& )
   {
      statusBar()->showMessage( tr( "Reading '%1' aborted: no image was opened." ).arg( progress.FileName() ) );
      // The exception is thrown again so the open fails. The caller receives the abort after the
      // status bar has told it.
      throw;
   }
}

// An image an execution is painting is half painted: it is not saved. The
// file then holds the main view's state, and also what an interface's session
// painted in it, when its main view is a dynamic target.
void MainWindow::SaveImage( View& view, const std::string& path )
{
   // Throws before anything is written if the window is being painted.
   UseGate::RefuseSave( view.Window() );
   const std::string saved = WithDefaultExtension( path, fitsExtension );
   WriteFitsImage( view.ImageHandle(), saved );
   // Only a main view updates its history's saved mark and its window's file path. Saving another
   // view leaves both unchanged.
   if ( view.IsMainView() )
   {
      view.History().MarkSaved( DynamicTargets::Instance().Contains( view ) );
      view.Window().SetFilePath( saved );
   }
   ShowSaved( view.Id(), saved );
}

QString MainWindow::StatusMessage() const
{
   return statusBar()->currentMessage();
}

void MainWindow::ShowSaved( const std::string& what, const std::string& path )
{
   // The message disappears after savedMessageTime.
   statusBar()->showMessage( tr( "Saved %1 as %2" ).arg( QString::fromStdString( what ), QString::fromStdString( path ) ),
                             savedMessageTime );
}

void MainWindow::LaunchProcess( const pcl::MetaProcess& process )
{
   InterfaceWindow* window = InterfaceRegistry::Instance().ForProcess( process );
   if ( window == nullptr )
   {
      // Reported as an error dialog instead of throwing, since a menu action calls this directly.
      UserDialogs::Current().ShowError( "The process " + process.Id().ToStdString() + " has no interface." );
      return;
   }
   LaunchInterface( *window, process );
}

ImageWindowWidget& MainWindow::WidgetOf( const ImageWindow& window ) const
{
   // The cast holds because WindowOpened puts an ImageWindowWidget in every frame. std::map::at
   // throws std::out_of_range for a window without a frame.
   return *static_cast<ImageWindowWidget*>( m_subWindows.at( &window )->widget() );
}

bool MainWindow::IsActiveInArea( const ImageWindow& window ) const
{
   const auto found = m_subWindows.find( &window );
   // A window without a frame is never active in the area.
   return found != m_subWindows.end() && m_area->activeSubWindow() == found->second;
}

InterfaceWindowWidget* MainWindow::InterfaceWidgetOf( const pcl::MetaProcess& process ) const
{
   const auto found = m_interfaceWidgets.find( &process );
   return found != m_interfaceWidgets.end() ? found->second : nullptr;
}

void MainWindow::ShowDynamicMode()
{
   pcl::ProcessInterface* processInterface = DynamicMode::Instance().Interface();
   InterfaceWindow* window = InterfaceRegistry::Instance().WindowOf( processInterface );
   // With no interface in dynamic mode, or none known to the registry, the label says "Ready".
   m_modeLabel->setText( window != nullptr ? tr( "Dynamic mode: %1" ).arg( QString::fromStdString( window->Id() ) )
                                           : tr( "Ready" ) );
   // Each dock then updates its own controls for the new mode.
   for ( const auto& [process, widget] : m_interfaceWidgets )
      widget->ShowDynamicMode();
}

// --- Workspace ----------------------------------------------------------------

void MainWindow::WindowOpened( ImageWindow& window )
{
   auto* widget = new ImageWindowWidget( window );
   QMdiSubWindow* sub = m_area->addSubWindow( widget );
   sub->setWindowTitle( QString::fromStdString( window.Id() ) );
   // Lets eventFilter turn the frame's close into the closing questions.
   sub->installEventFilter( this );
   // The frame is recorded before the connection below can use it.
   m_subWindows[&window] = sub;
   // A click inside the image widget activates its frame, and subWindowActivated passes that to
   // the workspace.
   connect( widget, &ImageWindowWidget::Activated, this, [this, sub] { m_area->setActiveSubWindow( sub ); } );
   // File > Close owns the close keys: the frame's own Close sharing them
   // would make every press ambiguous, and none would close anything.
   for ( QAction* action : sub->systemMenu()->actions() )
      if ( action->shortcuts() == QKeySequence::keyBindings( QKeySequence::Close ) )
         action->setShortcuts( {} );
   sub->show();
   PlaceImageWindow( *m_area, *sub );
}

void MainWindow::WindowClosing( ImageWindow& window )
{
   const auto found = m_subWindows.find( &window );
   if ( found == m_subWindows.end() )
      return;
   QMdiSubWindow* sub = found->second;
   // The frame is removed from the map first, so handlers that run during the close no longer find
   // it.
   m_subWindows.erase( found );
   // With no windows left, the actions are reset to the no-window state here.
   if ( m_subWindows.empty() )
      UpdateActions( nullptr );
   // Without this, eventFilter would ignore the frame's close and ask the closing questions again.
   sub->removeEventFilter( this );
   static_cast<ImageWindowWidget*>( sub->widget() )->Detach();
   // The frame may be delivering its own close event: it goes once that is
   // over.
   sub->hide();
   sub->deleteLater();
}

void MainWindow::WindowActivated( ImageWindow& window )
{
   const auto found = m_subWindows.find( &window );
   // Set only when it differs, which stops a loop with the subWindowActivated handler. An unknown
   // window changes nothing.
   if ( found != m_subWindows.end() && m_area->activeSubWindow() != found->second )
      m_area->setActiveSubWindow( found->second );
   if ( found != m_subWindows.end() )
      UpdateActions( &window );
}

void MainWindow::WindowChanged( ImageWindow& window )
{
   const auto found = m_subWindows.find( &window );
   if ( found == m_subWindows.end() )
      return;
   QString title = QString::fromStdString( window.Id() );
   // Window "m31" with a disabled, inverted mask "ha" is titled "m31 [mask: ha, disabled,
   // inverted]".
   if ( window.Mask() != nullptr )
      title += tr( " [mask: %1%2%3]" )
                  .arg( QString::fromStdString( window.Mask()->Id() ) )
                  .arg( window.IsMaskEnabled() ? QString() : tr( ", disabled" ) )
                  .arg( window.IsMaskInverted() ? tr( ", inverted" ) : QString() );
   found->second->setWindowTitle( title );
   // Only the active window's state is shown in the actions.
   if ( &window == Workspace::Instance().ActiveWindow() )
      UpdateActions( &window );
}

// Closing an image window's frame asks the closing questions; closing an
// interface window ends its session first, which the gate may refuse.
bool MainWindow::eventFilter( QObject* watched, QEvent* event )
{
   if ( watched == m_area->viewport() && event->type() == QEvent::Resize )
      FitImageWindows( *m_area );
   // A dock whose interface is in dynamic mode first ends the session. If that fails, the close is
   // ignored, returning true stops the event, and the dock stays.
   if ( event->type() == QEvent::Close )
      for ( const auto& [process, widget] : m_interfaceWidgets )
         if ( widget == watched && DynamicMode::Instance().Interface() == &widget->Window().Interface()
              && !EndInterfaceSession() )
         {
            event->ignore();
            return true;
         }
   // A frame's close is always ignored here. CloseAsked decides, and the window closes through the
   // workspace (WindowClosing) only if the answers allow it.
   if ( event->type() == QEvent::Close )
      for ( const auto& [window, sub] : m_subWindows )
         if ( sub == watched )
         {
            event->ignore();
            CloseAsked( const_cast<ImageWindow&>( *window ) );
            return true;
         }
   return QMainWindow::eventFilter( watched, event );
}

// Quitting asks the closing questions (interactive/ClosingQuestions.h); a
// quit that aborts a running execution goes on once it has ended.
void MainWindow::closeEvent( QCloseEvent* event )
{
   // The close is refused unless the answer is Quit.
   event->ignore();
   switch ( m_closing->AskToQuit() )
   {
   case ClosingQuestions::QuitAnswer::Quit:
      event->accept();
      break;
   case ClosingQuestions::QuitAnswer::AfterAbort:
      // The window stays open for now. ShowExecution closes it again once no execution runs.
      m_quitWhenExecutionEnds = true;
      break;
   case ClosingQuestions::QuitAnswer::Stay:
      break;
   }
}

bool MainWindow::CloseAsked( ImageWindow& window )
{
   return m_closing->CloseWindow( window );
}

// While an execution runs the interface windows wait (what they would do
// could not share the painting with it), and the interface hears where the
// pointer is once it has ended; an abort is told in the status bar. A quit
// that waited for the execution goes on.
void MainWindow::ShowExecution( View& view, const ExecutionEnd* ended )
{
   // Only the docks' contents are disabled while any execution runs: a dock can still be closed.
   const bool running = RunningExecutions::Instance().IsRunning();
   for ( const auto& [process, widget] : m_interfaceWidgets )
      widget->widget()->setEnabled( !running );
   // A null end means an execution has begun, and the status bar's earlier message goes.
   if ( ended == nullptr )
   {
      statusBar()->clearMessage();
      return;
   }
   // Each image widget resumes following the pointer only once no execution runs.
   if ( !running )
      for ( const auto& [window, sub] : m_subWindows )
         static_cast<ImageWindowWidget*>( sub->widget() )->FollowPointer();
   if ( *ended == ExecutionEnd::Aborted )
      statusBar()->showMessage(
         tr( "Execution aborted: the image of '%1' is as it was." ).arg( QString::fromStdString( view.Window().Id() ) ) );
   if ( m_quitWhenExecutionEnds && !running )
   {
      // The flag is cleared first, so if the closing questions now answer Stay, the window does
      // not try to close again. The close is queued, so it runs after this notice returns, and
      // closeEvent asks the questions again.
      m_quitWhenExecutionEnds = false;
      QMetaObject::invokeMethod( this, [this] { close(); }, Qt::QueuedConnection );
   }
}

} // namespace corvane_host
