#pragma once

#include "interactive/InterfaceWindow.h"

#include <QDockWidget>

#include <memory>
#include <string>

class QAbstractButton;
class QLabel;

namespace corvane_host
{

// The tool window of an interface: the interface's own control (the area the
// interface fills with its controls) above the host's bar of buttons. A
// button is there when the interface's feature flags ask for it: new instance
// (DragObject; dragged onto an image window it executes the new instance
// there, clicked it stores it as a file), execute (ExecuteButton),
// cancel (CancelButton), reset (ResetButton). Each button calls the
// interface's operation through the dispatch. Execute and Cancel act on a
// dynamic session, and the instances of a dynamic interface come from its
// session: outside dynamic mode those buttons are disabled, and a dynamic
// interface's window says that no session runs and how to begin one.
class InterfaceWindowWidget : public QDockWidget, public InterfaceWindowObserver
{
   Q_OBJECT

public:
   explicit InterfaceWindowWidget( InterfaceWindow& window, QWidget* parent = nullptr );
   ~InterfaceWindowWidget() override;

   InterfaceWindow& Window() const { return m_window; }

   // The button of the bar with this name ("new-instance", "execute",
   // "cancel", "reset"), or null when the interface has none.
   QAbstractButton* Button( const QString& name ) const;
   // The interface's own control.
   QWidget* InterfaceControl() const;
   // The window as a person sees it, title and buttons included, down to the
   // end of its contents.
   QPixmap Picture();
   // Stores the interface's new instance as JSON (".json" added to a name
   // without an extension), as a click on New Instance does once a name is
   // chosen; InstanceStored tells the path. Failures are reported.
   bool StoreInstanceAs( const std::string& path );

   // Shows whether the interface is in dynamic mode, as it is now.
   void ShowDynamicMode();

   // InterfaceWindowObserver
   void TitleChanged() override;
   void Shown() override;

signals:
   void InstanceStored( const QString& path );

protected:
   // The window's close button asks the interface to cancel, as Cancel does;
   // the window stays while the interface stays in dynamic mode.
   void closeEvent( QCloseEvent* event ) override;

private:
   void AddButton( QLayout& bar, const QString& name, const QString& text, pcl::InterfaceFeatures feature,
                   void ( InterfaceWindowWidget::*action )() );
   void NewInstance();
   void Execute();
   void Cancel();
   void Reset();
   bool IsInDynamicMode() const;
   bool IsDynamicInterface() const;

   InterfaceWindow& m_window;
   std::unique_ptr<ControlObject> m_control;
   // What the window says outside dynamic mode.
   QLabel* m_sessionNote;
};

} // namespace corvane_host
