// A person's click on Abort in the status bar takes the keyboard focus; once
// the progress ends, the window that was active stays the active one (the
// next Save As or Undo acts on it), with the focus given back to it.

#include "HostTestImages.h"
#include "LoadedCorvane.h"
#include "QtTestApplication.h"
#include "core/Console.h"
#include "gui/ImageWindowWidget.h"
#include "gui/MainWindow.h"
#include "gui/StatusBarProgress.h"
#include "interactive/Workspace.h"

#include <QAbstractButton>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

using corvane_host::Console;
using corvane_host::Workspace;

TEST( AbortFocusTest, TheActiveWindowStaysActiveAfterAbortIsClicked )
{
   QtTestApplication();
   corvane_host::MainWindow main( LoadedCorvane() );
   main.show();
   for ( const char* id : { "first", "second", "third" } )
      Workspace::Instance().Open( id, FilledImage<pcl::FloatPixelTraits>( 8, 8, 1, pcl::ColorSpace::Gray, 0 ) );
   corvane_host::ImageWindow& second = Workspace::Instance().Window( "second" );
   Workspace::Instance().Activate( second );
   main.WidgetOf( second ).setFocus();
   QApplication::processEvents();

   // The progress of an execution on the active window, as its reports show it.
   Console::Instance().EnableAbort();
   main.Progress().Show( pcl::StatusEvent::Updated, "Executing", 1, 4 );
   auto* abort = main.Progress().findChild<QAbstractButton*>();
   QTest::mouseClick( abort, Qt::LeftButton );
   Console::Instance().DisableAbort();
   main.Progress().End();
   QApplication::processEvents();

   EXPECT_EQ( Workspace::Instance().ActiveWindow(), &second );
   EXPECT_TRUE( main.IsActiveInArea( second ) );
   EXPECT_TRUE( main.WidgetOf( second ).isAncestorOf( QApplication::focusWidget() )
                || QApplication::focusWidget() == &main.WidgetOf( second ) );
   Workspace::Instance().CloseAll();
}

} // namespace
