#pragma once

#include "core/ProgressDisplay.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace corvane_host
{

// The progress of a long execution in the main window's status bar: its
// text, a bar and an Abort button, which asks the console to abort (the
// running process sees it at its next report while it allows aborting).
// Each report lets the window handle its events, so the button can be
// pressed.
class StatusBarProgress : public QWidget, public ProgressDisplay
{
   Q_OBJECT

public:
   explicit StatusBarProgress( QWidget* parent = nullptr );

   void Show( pcl::StatusEvent event, std::string_view info, std::size_t count, std::size_t total ) override;
   void End() override;

private:
   QLabel* m_text;
   QProgressBar* m_bar;
   QPushButton* m_abort;
   QPointer<QWidget> m_focusBefore;  // where the focus was when the progress showed
};

} // namespace corvane_host
