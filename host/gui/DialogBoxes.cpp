#include "gui/DialogBoxes.h"

#include "core/ImageWindow.h"
#include "files/FileNames.h"
#include "gui/MemoryHeadroom.h"
#include "interactive/InterfaceWindow.h"
#include "interactive/Workspace.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include <cstdio>
#include <map>
#include <new>

namespace corvane_host
{

namespace
{

QMessageBox::Icon QtIcon( pcl::StdIcon icon )
{
   switch ( icon )
   {
   case pcl::StdIcon::Question:
      return QMessageBox::Question;
   case pcl::StdIcon::Information:
      return QMessageBox::Information;
   case pcl::StdIcon::Warning:
      return QMessageBox::Warning;
   case pcl::StdIcon::Error:
      return QMessageBox::Critical;
   default:
      return QMessageBox::NoIcon;
   }
}

// A button of a question as Qt shows it, with its keyboard mnemonic.
struct QtButton
{
   QMessageBox::StandardButton role;
   const char* text;
};

QtButton QtButtonOf( pcl::StdButton button )
{
   switch ( button )
   {
   case pcl::StdButton::Ok:
      return { QMessageBox::Ok, QT_TR_NOOP( "&OK" ) };
   case pcl::StdButton::Cancel:
      return { QMessageBox::Cancel, QT_TR_NOOP( "&Cancel" ) };
   case pcl::StdButton::Yes:
      return { QMessageBox::Yes, QT_TR_NOOP( "&Yes" ) };
   case pcl::StdButton::No:
      return { QMessageBox::No, QT_TR_NOOP( "&No" ) };
   case pcl::StdButton::Abort:
      return { QMessageBox::Abort, QT_TR_NOOP( "&Abort" ) };
   case pcl::StdButton::Retry:
      return { QMessageBox::Retry, QT_TR_NOOP( "&Retry" ) };
   case pcl::StdButton::Ignore:
      return { QMessageBox::Ignore, QT_TR_NOOP( "&Ignore" ) };
   default:
      return { QMessageBox::NoButton, "" };
   }
}

} // namespace

// A question that cannot be asked for want of memory fails the operation
// that asks it.
pcl::StdButton DialogBoxes::AskMessageBox( const MessageBoxRequest& request )
{
   if ( !HasMemoryHeadroom( dialogHeadroom ) )
      throw std::bad_alloc();
   QMessageBox box( QtIcon( request.icon ), QString::fromStdString( request.caption ),
                    QString::fromStdString( request.text ), QMessageBox::NoButton, m_parent );
   std::map<QAbstractButton*, pcl::StdButton> answers;
   for ( pcl::StdButton button : request.buttons )
   {
      if ( button == pcl::StdButton::NoButton )
         continue;
      const QtButton shown = QtButtonOf( button );
      QPushButton* added = box.addButton( shown.role );
      added->setText( QObject::tr( shown.text ) );
      answers[added] = button;
      if ( button == request.defaultButton )
         box.setDefaultButton( added );
      if ( button == request.escapeButton )
         box.setEscapeButton( added );
   }
   box.exec();
   const auto answer = answers.find( box.clickedButton() );
   return answer != answers.end() ? answer->second : request.escapeButton;
}

QString FitsImagesFilter()
{
   return QObject::tr( "FITS images (*.fits *.fit *.fts)" );
}

namespace
{

// Yes or No to replacing an existing file; No is the default.
bool AskToReplace( QWidget* parent, const QString& path )
{
   QMessageBox box( QMessageBox::Warning, QObject::tr( "Replace File" ),
                    QObject::tr( "%1 already exists. Replace it?" ).arg( path ), QMessageBox::Yes | QMessageBox::No,
                    parent );
   box.setTextFormat( Qt::PlainText );  // the name may hold anything
   box.button( QMessageBox::Yes )->setText( QObject::tr( "&Yes" ) );
   box.button( QMessageBox::No )->setText( QObject::tr( "&No" ) );
   box.setDefaultButton( QMessageBox::No );
   box.setEscapeButton( QMessageBox::No );
   return box.exec() == QMessageBox::Yes;
}

// A save dialog that names the file as the host writes it: the extension
// added to a name typed without one by the host's own rule
// (WithDefaultExtension, so ".sky" is a name without one), and the question
// before a file is replaced asked about that file. (Qt's default suffix
// would take ".sky" for an extension, and its question would be about the
// name as typed.)
class SaveFileDialog : public QFileDialog
{
public:
   SaveFileDialog( QWidget* parent, const SaveDialogRequest& request )
      : QFileDialog( parent, request.title, request.folder, request.filter ), m_extension( "." + request.extension )
   {
      // Qt's own dialog: a native one asks about the name as typed.
      setOption( QFileDialog::DontUseNativeDialog );
      setOption( QFileDialog::DontConfirmOverwrite );
      setAcceptMode( QFileDialog::AcceptSave );
      setFileMode( QFileDialog::AnyFile );
      selectFile( request.name );
   }

   // The file to write; empty until one is accepted.
   const QString& Chosen() const { return m_chosen; }

   // A folder typed is gone into, as the dialog does.
   void accept() override
   {
      const QStringList typed = selectedFiles();
      if ( typed.isEmpty() || QFileInfo( typed.front() ).isDir() )
      {
         QFileDialog::accept();
         return;
      }
      const QString path =
         QString::fromStdString( WithDefaultExtension( typed.front().toStdString(), m_extension.toStdString() ) );
      if ( QFileInfo::exists( path ) && !AskToReplace( this, path ) )
         return;
      m_chosen = path;
      QFileDialog::accept();
   }

private:
   QString m_extension;
   QString m_chosen;
};

} // namespace

QString AskSavePath( QWidget* parent, const SaveDialogRequest& request )
{
   SaveFileDialog dialog( parent, request );
   return dialog.exec() == QDialog::Accepted ? dialog.Chosen() : QString();
}

namespace
{

// The folder of a file's path; empty for none.
QString FolderOf( const std::string& path )
{
   return path.empty() ? QString() : QFileInfo( QString::fromStdString( path ) ).absolutePath();
}

} // namespace

QString AskImageSavePath( QWidget* parent, const ImageWindow& window )
{
   return AskSavePath( parent, { QObject::tr( "Save Image" ), FolderOf( window.FilePath() ),
                                 QString::fromStdString( window.Id() ) + ".fits", FitsImagesFilter(), "fits" } );
}

QString AskInstanceStorePath( QWidget* parent, const InterfaceWindow& window )
{
   std::string folderOf = window.InstancePath();
   if ( folderOf.empty() )
      if ( const ImageWindow* active = Workspace::Instance().ActiveWindow() )
         folderOf = active->FilePath();
   return AskSavePath( parent, { QObject::tr( "Store Instance" ), FolderOf( folderOf ),
                                 QString::fromStdString( window.Id() ) + ".json",
                                 QObject::tr( "Instances (*.json)" ), "json" } );
}

// Save, Discard or Cancel; Save asks for the file next, and a file not chosen
// cancels. A question that cannot be asked for want of memory fails the close.
SaveChoice DialogBoxes::AskSaveChanges( const ImageWindow& window )
{
   if ( !HasMemoryHeadroom( dialogHeadroom ) )
      throw std::bad_alloc();
   // Plain text: the window's name comes from a file name.
   QMessageBox box( QMessageBox::Warning, QObject::tr( "Unsaved Changes" ),
                    QString::fromStdString( SaveChangesQuestion( window.Id() ) ),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, m_parent );
   box.setTextFormat( Qt::PlainText );
   box.button( QMessageBox::Save )->setText( QObject::tr( "&Save" ) );
   box.button( QMessageBox::Discard )->setText( QObject::tr( "&Discard" ) );
   box.button( QMessageBox::Cancel )->setText( QObject::tr( "&Cancel" ) );
   box.setDefaultButton( QMessageBox::Save );
   box.setEscapeButton( QMessageBox::Cancel );
   const int answer = box.exec();
   SaveChoice choice;
   if ( answer == QMessageBox::Discard )
      choice.answer = SaveChoice::Answer::Discard;
   if ( answer != QMessageBox::Save )
      return choice;
   const QString path = AskImageSavePath( m_parent, window );
   if ( !path.isEmpty() )
      choice = { SaveChoice::Answer::Save, path.toStdString() };
   return choice;
}

// A message box needs memory for its widgets, text layout and icon; when
// memory is short the message goes to the console, which needs none.
void DialogBoxes::ShowError( const std::string& message )
{
   if ( HasMemoryHeadroom( dialogHeadroom ) )
   {
      try
      {
         QMessageBox::critical( m_parent, QObject::tr( "Error" ), QString::fromStdString( message ) );
         return;
      }
      catch ( const std::bad_alloc& )
      {
      }
   }
   std::fputs( "corvane-host: ", stderr );
   std::fputs( message.c_str(), stderr );
   std::fputc( '\n', stderr );
}

} // namespace corvane_host
