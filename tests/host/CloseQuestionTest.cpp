// A close a person starts (File > Close, the window frame's X) asks Save,
// Discard or Cancel for an image changed since it was opened or saved, and
// Cancel keeps the window as it was; an unchanged image closes at once.

#include "HostTestImages.h"
#include "LoadedCorvane.h"
#include "QtTestApplication.h"
#include "WritingProcess.h"
#include "core/InstanceExecution.h"
#include "gui/ImageWindowWidget.h"
#include "gui/MainWindow.h"
#include "interactive/Workspace.h"
#include "script/ScriptDialogs.h"

#include <QMdiSubWindow>

#include <gtest/gtest.h>

namespace
{

using corvane_host::SaveChoice;
using corvane_host::Workspace;

class CloseQuestionTest : public ::testing::Test
{
protected:
   CloseQuestionTest()
   {
      corvane_host::UserDialogs::SetCurrent( &dialogs );
      window = &Workspace::Instance().Open(
         "image", FilledImage<pcl::FloatPixelTraits>( 8, 8, 1, pcl::ColorSpace::Gray, 0 ) );
   }

   ~CloseQuestionTest() override { corvane_host::UserDialogs::SetCurrent( nullptr ); }

   void Change()
   {
      WritingProcess write( window->MainView(),
                            []( pcl::AbstractImage& image ) { static_cast<pcl::Image&>( image )( 1, 1 ) = 1; } );
      corvane_host::ExecuteInstance( write, window->MainView() );
   }

   // The window frame's close button.
   void CloseFrame() { main.WidgetOf( *window ).parentWidget()->close(); }

   bool IsOpen() const { return Workspace::Instance().FindWindow( "image" ) != nullptr; }

   QApplication& application = QtTestApplication();
   corvane_host::ScriptDialogs dialogs;
   corvane_host::MainWindow main{ LoadedCorvane() };
   corvane_host::ImageWindow* window = nullptr;
};

TEST_F( CloseQuestionTest, ACancelledCloseKeepsTheChangedWindow )
{
   Change();
   dialogs.QueueAnswer( SaveChoice{ SaveChoice::Answer::Cancel, {} } );
   CloseFrame();
   dialogs.QueueAnswer( SaveChoice{ SaveChoice::Answer::Cancel, {} } );
   EXPECT_FALSE( main.CloseAsked( *window ) );
   EXPECT_TRUE( IsOpen() );
   EXPECT_EQ( dialogs.QueuedAnswers(), 0u );
   EXPECT_EQ( dialogs.TakeFault(), std::nullopt );
   EXPECT_EQ( window->MainView().History().Length(), 1u );

   dialogs.QueueAnswer( SaveChoice{ SaveChoice::Answer::Discard, {} } );
   CloseFrame();
   EXPECT_FALSE( IsOpen() );
}

TEST_F( CloseQuestionTest, AnUnchangedWindowClosesWithoutAQuestion )
{
   Change();
   window->MainView().History().Undo( window->Image() );
   EXPECT_TRUE( main.CloseAsked( *window ) );
   EXPECT_FALSE( IsOpen() );
   EXPECT_EQ( dialogs.TakeFault(), std::nullopt );
}

} // namespace
