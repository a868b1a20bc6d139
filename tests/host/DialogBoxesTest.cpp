// The host's dialogs as a person meets them: the save and store dialogs open
// in the folder of the image's (or the instance's) file, and a name typed
// without an extension (".sky" included) gets it before the dialog asks
// whether to replace a file of that name, the name the host then writes;
// every button of a question has a keyboard mnemonic.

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
#include <string>
#include <vector>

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
   // replacing a file is remembered with its buttons' texts and answered
   // (yes or no; after a no, the dialog still open is cancelled).
   QString Choose( const QString& typed, const std::function<QString()>& ask, bool replace = true )
   {
      ModalDialogs dialogs;
      dialogs.onFileDialog = [&]( QFileDialog& dialog ) {
         if ( !question.empty() )
         {
            stayedOpen = true;
            QMetaObject::invokeMethod( &dialog, "reject", Qt::QueuedConnection );
            return;
         }
         openedIn = dialog.directory().absolutePath().toStdString();
         QLineEdit* name = dialog.findChild<QLineEdit*>( "fileNameEdit" );
         name->setText( typed );
         QMetaObject::invokeMethod( &dialog, "accept", Qt::QueuedConnection );
      };
      dialogs.onMessageBox = [&]( QMessageBox& box ) {
         question = box.text().toStdString();
         for ( QAbstractButton* button : box.buttons() )
            questionButtons.push_back( button->text() );
         box.button( replace ? QMessageBox::Yes : QMessageBox::No )->click();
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
   std::vector<QString> questionButtons;
   bool stayedOpen = false;
};

// A dialog of each kind, with the extension it adds.
struct SaveDialogKind
{
   const char* name;
   std::string extension;
   std::function<QString( const std::filesystem::path& folder )> ask;  // opens the dialog
};

std::vector<SaveDialogKind> SaveDialogKinds()
{
   return {
      { "Save As", ".fits",
        []( const std::filesystem::path& folder ) {
           corvane_host::ImageWindow window( "sky",
                                             FilledImage<pcl::FloatPixelTraits>( 4, 4, 1, pcl::ColorSpace::Gray, 0 ) );
           window.SetFilePath( ( folder / "sky.fits" ).string() );
           return corvane_host::AskImageSavePath( nullptr, window );
        } },
      { "New Instance", ".json",
        []( const std::filesystem::path& folder ) {
           LoadedCorvane();
           corvane_host::InterfaceWindow& window = *corvane_host::InterfaceRegistry::Instance().Windows().front();
           window.SetInstancePath( ( folder / "strokes.json" ).string() );
           QString chosen = corvane_host::AskInstanceStorePath( nullptr, window );
           window.SetInstancePath( {} );
           return chosen;
        } },
   };
}

// Typed names and the files there: the file chosen, and whether the dialog
// asked before replacing it. A hidden name (".sky") has no extension, as
// any other name without one.
TEST_F( SaveDialogTest, TheExtensionIsAddedBeforeTheDialogAsksToReplaceTheFileWritten )
{
   const struct
   {
      const char* typed;
      const char* existing;  // without the extension when it ends in '+'
      const char* chosen;
      bool asked;
   } cases[] = {
      { "keep", "keep+", "keep+", true },
      { "new", "keep+", "new+", false },
      { ".sky", ".sky+", ".sky+", true },
      { ".sky", ".sky", ".sky+", false },  // the file of the name as typed is not the one written
      { "sky.v2", "sky.v2", "sky.v2", true },  // a name with another extension is kept
   };
   for ( const SaveDialogKind& kind : SaveDialogKinds() )
      for ( const auto& c : cases )
      {
         SCOPED_TRACE( std::string( kind.name ) + ": " + c.typed + " with " + c.existing );
         const auto named = [&]( std::string name ) {
            if ( name.back() == '+' )
               name.replace( name.size() - 1, 1, kind.extension );
            return name;
         };
         std::filesystem::remove_all( folder );
         std::filesystem::create_directories( folder );
         Touch( named( c.existing ).c_str() );
         question.clear();
         questionButtons.clear();
         const QString chosen = Choose( c.typed, [&] { return kind.ask( folder ); } );
         EXPECT_EQ( chosen.toStdString(), ( folder / named( c.chosen ) ).string() );
         EXPECT_EQ( openedIn, folder.string() );
         EXPECT_EQ( !question.empty(), c.asked ) << question;
         if ( c.asked )
         {
            EXPECT_NE( question.find( ( folder / named( c.chosen ) ).string() ), std::string::npos ) << question;
            EXPECT_EQ( questionButtons.size(), 2u );
            for ( const QString& text : questionButtons )
               EXPECT_TRUE( text.contains( QRegularExpression( "&\\w" ) ) ) << text.toStdString() << " has no mnemonic";
         }
      }
}

// No to replacing keeps the dialog open and chooses nothing.
TEST_F( SaveDialogTest, NoToReplacingKeepsTheDialogOpen )
{
   for ( const SaveDialogKind& kind : SaveDialogKinds() )
   {
      SCOPED_TRACE( kind.name );
      Touch( ( ".sky" + kind.extension ).c_str() );
      question.clear();
      stayedOpen = false;
      const QString chosen = Choose( ".sky", [&] { return kind.ask( folder ); }, false );
      EXPECT_TRUE( chosen.isEmpty() ) << chosen.toStdString();
      EXPECT_FALSE( question.empty() );
      EXPECT_TRUE( stayedOpen );
   }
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
