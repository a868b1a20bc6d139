#pragma once

#include <QElapsedTimer>
#include <QString>

#include <memory>
#include <string>

class QProgressDialog;
class QWidget;

namespace corvane_host
{

// What a person sees of a file read that takes long. Once the read has
// taken half a second, a dialog over the parent window says which file is
// read ("Reading 'sky.fits'...") with an Abort button (Alt+A, or Escape).
// The dialog is modal to the window: while it shows, the window handles its
// events (repaints, the button), yet nothing a person does there can start
// what would conflict with the read (another open, a drop, a close or quit,
// an execution, a stroke). Before it shows no event is handled, so a short
// read is one step, as it always was.
class ReadingProgress
{
public:
   ReadingProgress( QWidget* parent, const std::string& path );
   ~ReadingProgress();

   ReadingProgress( const ReadingProgress& ) = delete;
   ReadingProgress& operator=( const ReadingProgress& ) = delete;

   // Called while the file is read (about ten times a second): shows the
   // dialog once it is due and handles the window's events. True once Abort
   // was pressed.
   bool Waiting();

   // The file's name, as the dialog and the status bar show it.
   const QString& FileName() const { return m_fileName; }

private:
   void ShowDialog();

   QWidget* m_parent;
   QString m_fileName;
   QElapsedTimer m_clock;
   std::unique_ptr<QProgressDialog> m_dialog;
};

} // namespace corvane_host
