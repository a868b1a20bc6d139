#include "gui/ReadingProgress.h"

#include "gui/MemoryHeadroom.h"

#include <QApplication>
#include <QLabel>
#include <QProgressDialog>

#include <filesystem>

namespace corvane_host
{

namespace
{
// How long a read goes on before its dialog shows, in milliseconds.
constexpr qint64 dialogDelay = 500;
} // namespace

ReadingProgress::ReadingProgress( QWidget* parent, const std::string& path )
   : m_parent( parent ), m_fileName( QString::fromStdString( std::filesystem::path( path ).filename().string() ) )
{
   m_clock.start();
}

ReadingProgress::~ReadingProgress() = default;

bool ReadingProgress::Waiting()
{
   if ( m_dialog == nullptr && m_clock.elapsed() >= dialogDelay )
      ShowDialog();
   if ( m_dialog == nullptr )
      return false;
   QApplication::processEvents();
   return m_dialog->wasCanceled();
}

// A dialog that cannot be had for want of memory is tried again at the next
// call; meanwhile the read goes on as a short one does.
void ReadingProgress::ShowDialog()
{
   if ( !HasMemoryHeadroom( dialogHeadroom ) )
      return;
   auto dialog = std::make_unique<QProgressDialog>( m_parent );
   dialog->setWindowTitle( QObject::tr( "Open Image" ) );
   // Plain text: the name comes from a file.
   auto* label = new QLabel( dialog.get() );
   label->setTextFormat( Qt::PlainText );
   label->setText( QObject::tr( "Reading '%1'..." ).arg( m_fileName ) );
   dialog->setLabel( label );
   dialog->setCancelButtonText( QObject::tr( "&Abort" ) );
   dialog->setRange( 0, 0 );  // a busy bar: the reader tells no progress
   dialog->setWindowModality( Qt::WindowModal );
   // Escape rejects the dialog, which would only hide it: it aborts, as the
   // button and the close button of its frame do.
   QObject::connect( dialog.get(), &QDialog::rejected, dialog.get(), &QProgressDialog::cancel );
   dialog->show();
   m_dialog = std::move( dialog );
}

} // namespace corvane_host
