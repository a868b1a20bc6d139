// The main window's menus as a person finds them: each key sequence belongs
// to one action, Edit offers to undo or redo only what the active window has
// (and says what), the Mask menu's actions only for a window with a mask
// (Enable and Disable only where they change it), with check marks that
// tell its state; what an execution refuses is refused before any file
// dialog opens.

#include "HostTestImages.h"
#include "LoadedCorvane.h"
#include "QtTestApplication.h"
#include "core/ImageWindow.h"
#include "core/InstanceStore.h"
#include "core/RunningExecutions.h"
#include "gui/ImageWindowWidget.h"
#include "gui/MainWindow.h"
#include "interactive/Workspace.h"
#include "script/ScriptDialogs.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace
{

using corvane_host::ImageWindow;
using corvane_host::MainWindow;
using corvane_host::Workspace;

class MainWindowMenusTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      QtTestApplication();
      m_main = std::make_unique<MainWindow>( LoadedCorvane() );
   }

   void TearDown() override { m_main.reset(); }

   ImageWindow& Open( const std::string& id )
   {
      return Workspace::Instance().Open( id, FilledImage<pcl::FloatPixelTraits>( 64, 48, 1, pcl::ColorSpace::Gray, 0.5f ) );
   }

   // The menu action whose text, without its mnemonic, begins so.
   QAction& Action( const QString& text ) const
   {
      for ( QAction* action : m_main->findChildren<QAction*>() )
         if ( action->text().remove( '&' ).startsWith( text ) )
            return *action;
      ADD_FAILURE() << "no action " << text.toStdString();
      static QAction none;
      return none;
   }

   std::unique_ptr<MainWindow> m_main;
};

TEST_F( MainWindowMenusTest, EveryKeySequenceBelongsToOneAction )
{
   Open( "a" );
   Open( "b" );  // each image window's frame has a menu of its own
   std::map<QString, QString> owners;
   for ( const QAction* action : m_main->findChildren<QAction*>() )
      for ( const QKeySequence& keys : action->shortcuts() )
      {
         const QString name = keys.toString();
         const auto [owner, first] = owners.emplace( name, action->text() );
         EXPECT_TRUE( first ) << name.toStdString() << " belongs to " << owner->second.toStdString() << " and to "
                              << action->text().toStdString();
      }
   EXPECT_EQ( owners.count( QKeySequence( QKeySequence::Close ).toString() ), 1u );
}

TEST_F( MainWindowMenusTest, UndoAndRedoSayWhatTheyWouldDoOnTheActiveWindow )
{
   QAction& undo = Action( "Undo" );
   QAction& redo = Action( "Redo" );
   EXPECT_FALSE( undo.isEnabled() );  // no window
   EXPECT_FALSE( redo.isEnabled() );

   ImageWindow& painted = Open( "painted" );
   EXPECT_FALSE( undo.isEnabled() );  // nothing done yet
   EXPECT_EQ( undo.text(), "&Undo" );
   const auto instance = corvane_host::RestoreInstance(
      LoadedCorvane(), StoredPainting( { { 0, 10, 10 } }, { { 3, "0.5", "1", 1 } } ) );
   Workspace::Instance().Apply( *instance, painted.MainView() );
   EXPECT_TRUE( undo.isEnabled() );
   EXPECT_EQ( undo.text(), "&Undo Corvane" );
   EXPECT_FALSE( redo.isEnabled() );

   undo.trigger();
   EXPECT_FALSE( undo.isEnabled() );
   EXPECT_TRUE( redo.isEnabled() );
   EXPECT_EQ( redo.text(), "&Redo Corvane" );

   Open( "other" );  // the active window's history, not the last one used
   EXPECT_FALSE( redo.isEnabled() );
   Workspace::Instance().Activate( painted );
   EXPECT_TRUE( redo.isEnabled() );
   redo.trigger();
   EXPECT_EQ( painted.MainView().History().Position(), 1u );

   Workspace::Instance().Close( *Workspace::Instance().FindWindow( "other" ) );
   Workspace::Instance().Close( painted );
   EXPECT_FALSE( undo.isEnabled() );
}

TEST_F( MainWindowMenusTest, MaskActionsOnlyForAWindowWithAMaskAndCheckedByItsState )
{
   ImageWindow& image = Open( "image" );
   ImageWindow& mask = Open( "mask" );
   Workspace::Instance().Activate( image );
   const QStringList maskActions = { "Remove Mask", "Enable Mask", "Disable Mask", "Invert Mask", "Show Mask" };
   for ( const QString& name : maskActions )
      EXPECT_FALSE( Action( name ).isEnabled() ) << name.toStdString();

   Workspace::Instance().SetMask( image, &mask );
   for ( const QString& name : maskActions )
      EXPECT_EQ( Action( name ).isEnabled(), name != "Enable Mask" ) << name.toStdString();
   // Enable and Disable only where they change the mask.
   Action( "Disable Mask" ).trigger();
   EXPECT_FALSE( image.IsMaskEnabled() );
   EXPECT_TRUE( Action( "Enable Mask" ).isEnabled() );
   EXPECT_FALSE( Action( "Disable Mask" ).isEnabled() );
   Action( "Enable Mask" ).trigger();
   EXPECT_TRUE( image.IsMaskEnabled() );
   EXPECT_FALSE( Action( "Enable Mask" ).isEnabled() );
   EXPECT_TRUE( Action( "Disable Mask" ).isEnabled() );
   QAction& invert = Action( "Invert Mask" );
   QAction& show = Action( "Show Mask" );
   EXPECT_FALSE( invert.isChecked() );
   EXPECT_FALSE( show.isChecked() );

   invert.trigger();
   EXPECT_TRUE( image.IsMaskInverted() );
   EXPECT_TRUE( invert.isChecked() );
   show.trigger();
   EXPECT_TRUE( m_main->WidgetOf( image ).IsMaskShown() );
   EXPECT_TRUE( show.isChecked() );

   Workspace::Instance().Activate( mask );  // a window without a mask of its own
   EXPECT_FALSE( invert.isEnabled() );
   EXPECT_FALSE( invert.isChecked() );
   Workspace::Instance().Activate( image );
   EXPECT_TRUE( invert.isChecked() );

   Action( "Remove Mask" ).trigger();
   EXPECT_EQ( image.Mask(), nullptr );
   for ( const QString& name : maskActions )
      EXPECT_FALSE( Action( name ).isEnabled() ) << name.toStdString();
   EXPECT_FALSE( show.isChecked() );
}

// Qt ticks Invert Mask before the change is tried: a refused change leaves
// the tick as the mask is.
TEST_F( MainWindowMenusTest, ARefusedInvertLeavesTheTickAsTheMaskIs )
{
   ImageWindow& image = Open( "image" );
   ImageWindow& mask = Open( "mask" );
   Workspace::Instance().Activate( image );
   Workspace::Instance().SetMask( image, &mask );
   corvane_host::ScriptDialogs dialogs;
   corvane_host::UserDialogs::SetCurrent( &dialogs );
   {
      const corvane_host::RunningExecutions::Scope running( image.MainView() );
      Action( "Invert Mask" ).trigger();
   }
   corvane_host::UserDialogs::SetCurrent( nullptr );
   EXPECT_NE( dialogs.LastMessage().find( "in use by a running process" ), std::string::npos ) << dialogs.LastMessage();
   EXPECT_FALSE( image.IsMaskInverted() );
   EXPECT_FALSE( Action( "Invert Mask" ).isChecked() );
}

// While an execution uses the active window, Save As, Open Instance and
// Execute Instance, worked by their menus, are refused at once: no file dialog
// opens, which would hold the execution still until a file is chosen, only
// to refuse it then.
TEST_F( MainWindowMenusTest, WhatAnExecutionRefusesIsRefusedBeforeAFileDialogOpens )
{
   ImageWindow& image = Open( "image" );
   Workspace::Instance().Activate( image );
   m_main->show();
   corvane_host::ScriptDialogs dialogs;
   corvane_host::UserDialogs::SetCurrent( &dialogs );
   int fileDialogs = 0;  // those that opened, each closed at once
   QTimer closer;
   QObject::connect( &closer, &QTimer::timeout, [&] {
      if ( auto* dialog = qobject_cast<QFileDialog*>( QApplication::activeModalWidget() ) )
      {
         ++fileDialogs;
         dialog->reject();
      }
   } );
   closer.start( 10 );
   // A menu of the menu bar opened by a click on its title, then an item
   // chosen by its mnemonic.
   const auto menuItem = [this]( const QString& title, Qt::Key item ) {
      QMenuBar* bar = m_main->menuBar();
      for ( QAction* action : bar->actions() )
         if ( action->text().remove( '&' ) == title )
            QTest::mouseClick( bar, Qt::LeftButton, {}, bar->actionGeometry( action ).center() );
      QWidget* popup = QApplication::activePopupWidget();
      ASSERT_NE( qobject_cast<QMenu*>( popup ), nullptr ) << title.toStdString();
      QTest::keyClick( popup, item );
   };
   const struct
   {
      const char* operation;
      std::function<void()> work;
      std::string refusal;
   } cases[] = {
      { "Save As", [&] { menuItem( "File", Qt::Key_A ); },
        "Cannot save the image: the window 'image' is in use by a running process." },
      { "Execute Instance", [&] { menuItem( "Process", Qt::Key_E ); },
        "Cannot execute an instance: the window 'image' is in use by a running process." },
      { "Open Instance", [&] { menuItem( "File", Qt::Key_I ); },
        "Cannot open an instance while a process is running on 'image': wait until it ends." },
   };
   {
      const corvane_host::RunningExecutions::Scope running( image.MainView() );
      for ( const auto& c : cases )
      {
         SCOPED_TRACE( c.operation );
         fileDialogs = 0;
         dialogs.MarkChecked();
         c.work();
         QApplication::processEvents();
         EXPECT_EQ( fileDialogs, 0 );
         EXPECT_EQ( dialogs.TakeUncheckedError(), c.refusal );
      }
   }
   corvane_host::UserDialogs::SetCurrent( nullptr );
}

} // namespace
