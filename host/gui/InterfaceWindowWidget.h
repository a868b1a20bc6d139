#pragma once

#include "interactive/InterfaceWindow.h"

#include <QDockWidget>

#include <memory>

class QAbstractButton;

namespace corvane_host
{

// The tool window of an interface: the interface's own control (the area the
// interface fills with its controls) above the host's bar of buttons. A
// button is there when the interface's feature flags ask for it: new instance
// (DragObject; dragged onto an image window it executes the new instance
// there, clicked it stores it as a file), execute (ExecuteButton),
// cancel (CancelButton), reset (ResetButton). Each button calls the
// interface's operation through the dispatch.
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

   // InterfaceWindowObserver
   void TitleChanged() override;
   void Shown() override;

private:
   void AddButton( QLayout& bar, const QString& name, const QString& text, pcl::InterfaceFeatures feature,
                   void ( InterfaceWindowWidget::*action )() );
   void NewInstance();
   void Execute();
   void Cancel();
   void Reset();

   InterfaceWindow& m_window;
   std::unique_ptr<ControlObject> m_control;
};

} // namespace corvane_host
