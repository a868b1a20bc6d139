// The host's dialogs as a person meets them: the save and store dialogs open
// in the folder of the image's (or the instance's) file, and a name typed
// without an extension gets it before the dialog asks whether to replace a
// file of that name; every button of a question has a keyboard mnemonic.

#include "HostTestImages.h"
#include "LoadedCorvane.h"
#include "QtTestApplication.h"
#include "core/ImageWindow.h"
#include "gui/DialogBoxes.h"
#include "interactive/InterfaceRegistry.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace
{

// Works the modal dialogs that the operation opens, as a person would: each
// time one is on top, its handler runs (once per dialog).
class ModalDialogs
{
public:
   std::function<void( QFileDialog& )> onFileDialog;
   std::function<void( QMessageBox& )> onMessageBox;

   void RunWhile( const std::function<void()>& operation )
   {
      QTimer timer;
      QObject::connect( &timer, &QTimer::timeout, [this] { HandleTop(); } );
      timer.start( 10 );
      operation();
   }

private:
   void HandleTop()
   {
      QWidget* top = QApplication::activeModalWidget();
      if ( top == nullptr || top == m_handled )
         return;
      m_handled = top;
      if ( auto* box = qobject_cast<QMessageBox*>( top ) )
         onMessageBox( *box );
      else if ( auto* dialog = qobject_cast<QFileDialog*>( top ) )
         onFileDialog( *dialog );
   }

   QWidget* m_handled = nullptr;
};

class SaveDialogTest : public ::testing::Test
{
protected:
   SaveDialogTest()
   {
      QtTestApplication();
      std::filesystem::create_directories( folder );
   }
   ~SaveDialogTest() override { std::filesystem::remove_all( folder ); }

   // Types a name into the file dialog and accepts it; the question about
   // replacing a file is answered yes and remembered.
   QString Choose( const QString& typed, const std::function<QString()>& ask )
   {
      ModalDialogs dialogs;
      dialogs.onFileDialog = [&]( QFileDialog& dialog ) {
         openedIn = dialog.directory().absolutePath().toStdString();
         QLineEdit* name = dialog.findChild<QLineEdit*>( "fileNameEdit" );
         name->setText( typed );
         QMetaObject::invokeMethod( &dialog, "accept", Qt::QueuedConnection );
      };
      dialogs.onMessageBox = [&]( QMessageBox& box ) {
         question = box.text().toStdString();
         box.button( QMessageBox::Yes )->click();
      };
      QString chosen;
      dialogs.RunWhile( [&] { chosen = ask(); } );
      return chosen;
   }

   void Touch( const char* name ) const { std::ofstream( folder / name ) << "kept"; }

   std::filesystem::path folder = std::filesystem::temp_directory_path()
                                  / ( "corvane-dialogs-" + std::to_string( ::getpid() ) );
   std::string openedIn;
   std::string question;
};

TEST_F( SaveDialogTest, SaveAsAddsFitsBeforeAskingToReplaceInTheImagesFolder )
{
   Touch( "keep.fits" );
   corvane_host::ImageWindow window( "sky", FilledImage<pcl::FloatPixelTraits>( 4, 4, 1, pcl::ColorSpace::Gray, 0 ) );
   window.SetFilePath( ( folder / "sky.fits" ).string() );
   const QString chosen = Choose( "keep", [&] { return corvane_host::AskImageSavePath( nullptr, window ); } );
   EXPECT_EQ( chosen.toStdString(), ( folder / "keep.fits" ).string() );
   EXPECT_EQ( openedIn, folder.string() );
   EXPECT_NE( question.find( "keep.fits" ), std::string::npos ) << "no question before keep.fits is replaced";
}

TEST_F( SaveDialogTest, StoreInstanceAddsJsonBeforeAskingToReplaceInTheInstancesFolder )
{
   Touch( "keep.json" );
   LoadedCorvane();
   corvane_host::InterfaceWindow& window = *corvane_host::InterfaceRegistry::Instance().Windows().front();
   window.SetInstancePath( ( folder / "strokes.json" ).string() );
   const QString chosen = Choose( "keep", [&] { return corvane_host::AskInstanceStorePath( nullptr, window ); } );
   window.SetInstancePath( {} );
   EXPECT_EQ( chosen.toStdString(), ( folder / "keep.json" ).string() );
   EXPECT_EQ( openedIn, folder.string() );
   EXPECT_NE( question.find( "keep.json" ), std::string::npos ) << "no question before keep.json is replaced";
}

// The texts of the buttons of the question the operation asks; the question
// is then escaped.
std::vector<QString> ButtonTexts( const std::function<void()>& ask )
{
   std::vector<QString> texts;
   ModalDialogs dialogs;
   dialogs.onMessageBox = [&]( QMessageBox& box ) {
      for ( QAbstractButton* button : box.buttons() )
         texts.push_back( button->text() );
      box.escapeButton()->click();
   };
   dialogs.RunWhile( ask );
   return texts;
}

TEST( QuestionButtonsTest, EveryButtonOfAQuestionHasAMnemonic )
{
   QtTestApplication();
   corvane_host::DialogBoxes boxes( nullptr );
   corvane_host::ImageWindow window( "sky", FilledImage<pcl::FloatPixelTraits>( 4, 4, 1, pcl::ColorSpace::Gray, 0 ) );
   corvane_host::MessageBoxRequest request;
   request.text = "Go on?";
   request.buttons[0] = pcl::StdButton::Yes;
   request.buttons[1] = pcl::StdButton::No;
   request.buttons[2] = pcl::StdButton::Cancel;
   request.escapeButton = pcl::StdButton::Cancel;
   for ( const std::function<void()>& ask : std::vector<std::function<void()>>{
            [&] { boxes.AskMessageBox( request ); }, [&] { boxes.AskSaveChanges( window ); } } )
   {
      const std::vector<QString> texts = ButtonTexts( ask );
      EXPECT_EQ( texts.size(), 3u );
      for ( const QString& text : texts )
         EXPECT_TRUE( text.contains( QRegularExpression( "&\\w" ) ) ) << text.toStdString() << " has no mnemonic";
   }
}

} // namespace
