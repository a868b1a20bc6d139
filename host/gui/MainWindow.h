#pragma once

#include "core/RunningExecutions.h"
#include "interactive/Workspace.h"

#include <QMainWindow>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;

namespace pcl
{
class ImageVariant;
class MetaProcess;
}

namespace corvane_host
{

class ClosingQuestions;
class DialogBoxes;
class ImageWindowWidget;
class InterfaceWindowWidget;
class LoadedModule;
class QtControlToolkit;
class StatusBarProgress;

// The host's main window: the image windows of the workspace in a
// multiple-document area, the interface windows as tool windows, menus for
// files, history, masks, zoom and processes, and a status bar with the
// dynamic mode and the progress of long executions. What the menus do is
// also what a script does; operations that fail report to the user.
class MainWindow : public QMainWindow, public WorkspaceObserver
{
   Q_OBJECT

public:
   explicit MainWindow( const LoadedModule& module );
   ~MainWindow() override;

   // Opens a FITS image as the window id (a name made from the file's when
   // empty); throws pcl::Error. A read that takes long can be aborted
   // (pcl::ProcessAborted), which the status bar tells.
   ImageWindow& OpenImage( std::string id, const std::string& path );
   // Writes the view's image as FITS (".fits" added to a name without an
   // extension) and says so in the status bar; throws pcl::Error.
   void SaveImage( View& view, const std::string& path );
   // The status bar's word on the last save or read.
   QString StatusMessage() const;
   // Launches the interface of a process, as the Process menu does.
   void LaunchProcess( const pcl::MetaProcess& process );

   // The file a person chooses in a file dialog; empty when none is chosen.
   // The menus ask a dialog; a script names the file.
   using FileChoice = std::function<std::string()>;
   // The operations that ask for a file first: what the use gate refuses is
   // refused at once, before the file is chosen, and every failure is
   // reported. File > Save As on the view; File > Open Instance, which
   // offers the stored instance to the interface of its process (validation,
   // then import; true when the interface imported it); Process > Execute
   // Instance on the window's current view.
   void SaveAs( View& view, const FileChoice& choose );
   bool OpenInstance( const FileChoice& choose );
   void ExecuteInstance( ImageWindow& window, const FileChoice& choose );
   // Closes the window as a person's close does (see
   // ClosingQuestions::CloseWindow). True when the window closed.
   bool CloseAsked( ImageWindow& window );
   // The status bar's progress of long executions.
   StatusBarProgress& Progress() const { return *m_progress; }

   ImageWindowWidget& WidgetOf( const ImageWindow& window ) const;
   // Whether the window area has the window's frame as its active one.
   bool IsActiveInArea( const ImageWindow& window ) const;
   // The tool window of the first interface of the process, or null.
   InterfaceWindowWidget* InterfaceWidgetOf( const pcl::MetaProcess& process ) const;
   const LoadedModule& Module() const { return m_module; }

   // WorkspaceObserver
   void WindowOpened( ImageWindow& window ) override;
   void WindowClosing( ImageWindow& window ) override;
   void WindowActivated( ImageWindow& window ) override;
   void WindowChanged( ImageWindow& window ) override;

protected:
   bool eventFilter( QObject* watched, QEvent* event ) override;
   void closeEvent( QCloseEvent* event ) override;

private:
   void CreateFileMenu();
   void CreateEditMenu();
   void CreateViewMenu();
   void CreateMaskMenu();
   void CreateProcessMenu();
   void CreateInterfaceWindows();
   void FillMaskChoices( QMenu& menu );
   void UpdateActions( const ImageWindow* active );
   // Runs an operation on the active window, if there is one.
   void OnActiveWindow( const std::function<void( ImageWindow& )>& operation );
   void OnActiveWidget( const std::function<void( ImageWindowWidget& )>& operation );
   void OpenFiles();
   // The file chosen in a dialog of this window (see AskSavePath for the
   // save dialogs).
   FileChoice InstanceFileDialog( const QString& title );
   void ShowDynamicMode();
   void ShowSaved( const std::string& what, const std::string& path );
   void ShowExecution( View& view, const ExecutionEnd* ended );
   std::string UniqueWindowId( const std::string& path ) const;
   pcl::ImageVariant ReadImage( const std::string& path );

   const LoadedModule& m_module;
   QMdiArea* m_area;
   std::unique_ptr<DialogBoxes> m_dialogs;
   std::unique_ptr<QtControlToolkit> m_controls;
   StatusBarProgress* m_progress;
   QLabel* m_modeLabel;
   std::unique_ptr<ClosingQuestions> m_closing;
   QAction* m_undo = nullptr;
   QAction* m_redo = nullptr;
   QAction* m_removeMask = nullptr;
   QAction* m_enableMask = nullptr;
   QAction* m_disableMask = nullptr;
   QAction* m_invertMask = nullptr;
   QAction* m_showMask = nullptr;
   std::map<const ImageWindow*, QMdiSubWindow*> m_subWindows;
   std::map<const pcl::MetaProcess*, InterfaceWindowWidget*> m_interfaceWidgets;
   bool m_quitWhenExecutionEnds = false;
};

} // namespace corvane_host
