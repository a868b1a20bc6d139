// A read of an image that takes long shows a dialog naming the file, with an
// Abort button; Abort ends the read and the reader with it: no window opens,
// the workspace stays as it was, no error box shows (the status bar says the
// read was aborted), and the next read works as before: the status bar's
// word on the abort goes as it begins.

#include "HostTestImages.h"
#include "LoadedCorvane.h"
#include "QtTestApplication.h"
#include "gui/MainWindow.h"
#include "imagefiles/FitsImageFile.h"
#include "interactive/InterfaceDispatch.h"
#include "interactive/Workspace.h"
#include "script/ScriptDialogs.h"

#include "platform/Error.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{

using corvane_host::Workspace;

// A process as /proc tells of it.
struct ProcessEntry
{
   pid_t id = 0;
   pid_t parent = 0;
   char state = '?';
   std::string commandLine;  // its arguments, separated by blanks
};

std::vector<ProcessEntry> Processes()
{
   std::vector<ProcessEntry> processes;
   for ( const auto& entry : std::filesystem::directory_iterator( "/proc" ) )
   {
      const std::string name = entry.path().filename().string();
      if ( name.find_first_not_of( "0123456789" ) != std::string::npos )
         continue;
      std::ifstream statFile( entry.path() / "stat" );
      const std::string stat( ( std::istreambuf_iterator<char>( statFile ) ), std::istreambuf_iterator<char>() );
      // "pid (name) state ppid ...": the name may hold blanks and parentheses.
      const std::size_t nameEnd = stat.rfind( ')' );
      if ( nameEnd == std::string::npos || nameEnd + 4 >= stat.size() )
         continue;  // gone meanwhile
      ProcessEntry process;
      process.id = pid_t( std::stol( name ) );
      process.state = stat[nameEnd + 2];
      process.parent = pid_t( std::stol( stat.substr( nameEnd + 4 ) ) );
      std::ifstream commandFile( entry.path() / "cmdline" );
      for ( std::string argument; std::getline( commandFile, argument, '\0' ); )
         process.commandLine += argument + ' ';
      processes.push_back( process );
   }
   return processes;
}

// True when the process holds the file open.
bool HoldsFile( pid_t process, const std::string& path )
{
   std::error_code error;
   for ( const auto& entry :
         std::filesystem::directory_iterator( "/proc/" + std::to_string( process ) + "/fd", error ) )
      if ( std::filesystem::read_symlink( entry.path(), error ).string() == path )
         return true;
   return false;
}

// The processes this one started, and those they started, that still work
// on the file or were left unreaped: one that holds the file open (a worker
// of the reader), or a zombie.
std::vector<ProcessEntry> ReadersLeft( const std::string& path )
{
   const std::vector<ProcessEntry> processes = Processes();
   std::vector<pid_t> children;
   for ( const ProcessEntry& process : processes )
      if ( process.parent == getpid() )
         children.push_back( process.id );
   std::vector<ProcessEntry> left;
   for ( const ProcessEntry& process : processes )
   {
      const bool child = process.parent == getpid();
      const bool grandchild = std::find( children.begin(), children.end(), process.parent ) != children.end();
      if ( ( child || grandchild ) && ( process.state == 'Z' || HoldsFile( process.id, path ) ) )
         left.push_back( process );
   }
   return left;
}

// What the dialog of a long read showed when its Abort button was pressed.
struct PressedAbort
{
   QString text;
   QString button;
   std::size_t readersBefore = 0;  // the processes reading the file then
   std::string status;             // what the status bar showed then
};

class OpenAbortTest : public ::testing::Test
{
protected:
   OpenAbortTest()
   {
      std::filesystem::create_directories( folder );
      corvane_host::WriteFitsImage( image, path );
      main.show();
      corvane_host::UserDialogs::SetCurrent( &dialogs );
   }

   ~OpenAbortTest() override
   {
      unsetenv( "CORVANE_FITS_READER_FAULT" );
      corvane_host::UserDialogs::SetCurrent( nullptr );
      Workspace::Instance().CloseAll();
      std::filesystem::remove_all( folder );
   }

   // Aborts through the first dialog that shows an Abort button, as a
   // person does once they see it: press gets the button.
   void AbortWhenShown( const std::function<void( QPushButton& )>& press )
   {
      auto* timer = new QTimer( &main );
      QObject::connect( timer, &QTimer::timeout, [this, timer, press] {
         for ( QWidget* widget : QApplication::allWidgets() )
            if ( auto* button = qobject_cast<QPushButton*>( widget );
                 button != nullptr && button->isVisible() && button->text().remove( '&' ) == "Abort" )
            {
               const QLabel* label = button->window()->findChild<QLabel*>();
               pressed.text = label != nullptr ? label->text() : QString();
               pressed.button = button->text();
               pressed.readersBefore = ReadersLeft( path ).size();
               pressed.status = main.StatusMessage().toStdString();
               timer->deleteLater();
               press( *button );
               return;
            }
      } );
      timer->start( 20 );
   }

   QApplication& application = QtTestApplication();
   corvane_host::MainWindow main{ LoadedCorvane() };
   corvane_host::ScriptDialogs dialogs;
   std::filesystem::path folder = std::filesystem::temp_directory_path()
                                  / ( "corvane-open-abort-"
                                      + std::to_string( ::testing::UnitTest::GetInstance()->random_seed() ) );
   std::string path = ( folder / "sky.fits" ).string();
   const pcl::ImageVariant image = RampImage<pcl::UInt16PixelTraits>( 6, 4, 3, pcl::ColorSpace::RGB );
   PressedAbort pressed;
};

TEST_F( OpenAbortTest, AbortEndsAReadThatHangsAndTheNextReadWorks )
{
   ASSERT_TRUE( corvane_host::RunReported( [&] { main.OpenImage( "first", path ); } ) );
   corvane_host::ImageWindow& first = Workspace::Instance().Window( "first" );

   const struct
   {
      const char* how;
      std::function<void( QPushButton& )> press;
   } aborts[] = {
      { "a click on Abort", []( QPushButton& button ) { QTest::mouseClick( &button, Qt::LeftButton ); } },
      { "Alt+A",
        []( QPushButton& button ) {
           // The window system makes the new dialog the active window, whose
           // mnemonics the keys reach.
           button.window()->activateWindow();
           ASSERT_TRUE( QTest::qWaitForWindowActive( button.window() ) );
           QTest::keyClick( button.window(), Qt::Key_A, Qt::AltModifier );
        } },
      { "Escape", []( QPushButton& button ) { QTest::keyClick( button.window(), Qt::Key_Escape ); } },
   };
   for ( const auto& abort : aborts )
   {
      SCOPED_TRACE( abort.how );
      pressed = {};
      // The reader hangs once it has read the header, until it is ended.
      setenv( "CORVANE_FITS_READER_FAULT", "hang", 1 );
      AbortWhenShown( abort.press );
      const bool opened = corvane_host::RunReported( [&] { main.OpenImage( "second", path ); } );
      unsetenv( "CORVANE_FITS_READER_FAULT" );

      EXPECT_FALSE( opened );
      EXPECT_EQ( pressed.text.toStdString(), "Reading 'sky.fits'..." );
      EXPECT_EQ( pressed.button.toStdString(), "&Abort" );
      // Aborted, not ended by the reader's time limit: no error box.
      EXPECT_FALSE( dialogs.TakeUncheckedError().has_value() ) << dialogs.LastMessage();
      EXPECT_NE( main.StatusMessage().toStdString().find( "aborted" ), std::string::npos )
         << main.StatusMessage().toStdString();
      ASSERT_EQ( Workspace::Instance().Windows().size(), 1u );
      EXPECT_EQ( Workspace::Instance().ActiveWindow(), &first );
      EXPECT_TRUE( main.IsActiveInArea( first ) );
      EXPECT_GT( pressed.readersBefore, 0u );  // what the look below would see
      EXPECT_EQ( pressed.status, "" ) << "during the read that followed an abort";
      for ( const ProcessEntry& left : ReadersLeft( path ) )
         ADD_FAILURE() << "left: " << left.id << " (" << left.state << ") " << left.commandLine;
   }

   ASSERT_TRUE( corvane_host::RunReported( [&] { main.OpenImage( "second", path ); } ) )
      << dialogs.LastMessage();
   EXPECT_EQ( SampleBytes( Workspace::Instance().Window( "second" ).Image() ), SampleBytes( *image ) );
   EXPECT_EQ( main.StatusMessage().toStdString(), "" ) << "once the read that followed an abort opened its image";
}

} // namespace
