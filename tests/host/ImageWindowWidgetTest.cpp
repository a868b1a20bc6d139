// The road of a person's input through the real widgets: Qt events on an
// image window's widget reach the interface in dynamic mode in image
// coordinates and the platform's codes, and its redraw requests repaint just
// what they ask for.

#include "HostTestImages.h"
#include "QtTestApplication.h"
#include "WidgetAlone.h"
#include "gui/ImageRendering.h"
#include "gui/ImageWindowWidget.h"
#include "interactive/DynamicMode.h"
#include "interactive/Workspace.h"

#include "core/DynamicTargets.h"

#include "platform/ExceptionReport.h"
#include "platform/MetaModule.h"
#include "platform/ProcessInterface.h"
#include "platform/View.h"

#include <QAction>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <optional>

namespace
{

class TestModule : public pcl::MetaModule
{
public:
   const char* Version() const override { return "PIXINSIGHT_MODULE_VERSION_1.0.0.0.eng"; }
   pcl::IsoString Name() const override { return "Test"; }
};

struct Press
{
   pcl::HostView* view;
   pcl::DPoint position;
   int button;
   unsigned buttons, modifiers;
};

// Records what reaches it; consumes Ctrl+Z only.
class RecordingInterface : public pcl::ProcessInterface
{
public:
   pcl::IsoString Id() const override { return "Recorder"; }
   pcl::MetaProcess* Process() const override { return nullptr; }
   bool IsDynamicInterface() const override { return true; }

   void DynamicMousePress( pcl::View& view, const pcl::DPoint& position, int button, unsigned buttons,
                           unsigned modifiers ) override
   {
      press = Press{ view.Handle(), position, button, buttons, modifiers };
   }
   bool DynamicKeyPress( pcl::View&, int key, unsigned modifiers ) override
   {
      keys.push_back( key );
      return key == 'Z' && modifiers == pcl::KeyModifier::Control;
   }
   bool RequiresDynamicUpdate( const pcl::View&, const pcl::DRect& rect ) const override
   {
      updateQueries.push_back( rect );
      return false;
   }

   void Clear()
   {
      press.reset();
      keys.clear();
      updateQueries.clear();
   }

   std::optional<Press> press;
   std::vector<int> keys;
   mutable std::vector<pcl::DRect> updateQueries;
};

// Made once and never destroyed: the module's tree owns the interface.
RecordingInterface& Recorder()
{
   static TestModule* module = new TestModule;
   static RecordingInterface* recorder = new RecordingInterface;
   (void)module;
   return *recorder;
}

// Its exit from dynamic mode throws an error the dispatch passes on.
class FailingExitInterface : public pcl::ProcessInterface
{
public:
   pcl::IsoString Id() const override { return "FailingExit"; }
   pcl::MetaProcess* Process() const override { return nullptr; }
   bool IsDynamicInterface() const override { return true; }
   void ExitDynamicMode() override { throw pcl::FatalError( "The exit failed." ); }
};

FailingExitInterface& FailingExit()
{
   Recorder();
   static FailingExitInterface* failing = new FailingExitInterface;
   return *failing;
}

// A 200 x 150 image in a 150 x 100 viewport at zoom 2, scrolled to (20, 10):
// image = (viewport + scroll) / 2. The recorder is in dynamic mode.
class ImageWindowWidgetTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      window = &corvane_host::Workspace::Instance().Open(
         "image", FilledImage<pcl::UInt16PixelTraits>( 200, 150, 1, pcl::ColorSpace::Gray, 1000 ) );
      widget = new corvane_host::ImageWindowWidget( *window, &top );
      ShowAlone( *widget, top, QSize( 150, 100 ) );
      widget->SetZoom( 2 );
      widget->horizontalScrollBar()->setValue( 20 );
      widget->verticalScrollBar()->setValue( 10 );
      Recorder().Clear();
      ASSERT_TRUE( corvane_host::DynamicMode::Instance().Enter( Recorder() ) );
   }

   void TearDown() override
   {
      corvane_host::DynamicMode::Instance().Exit();
      delete widget;
      corvane_host::Workspace::Instance().CloseAll();
   }

   void SendKey( int key, Qt::KeyboardModifiers modifiers )
   {
      QKeyEvent press( QEvent::KeyPress, key, modifiers );
      QApplication::sendEvent( widget, &press );
   }

   QApplication& application = QtTestApplication();  // before any widget
   QWidget top;
   corvane_host::ImageWindow* window = nullptr;
   corvane_host::ImageWindowWidget* widget = nullptr;
};

TEST_F( ImageWindowWidgetTest, LeavingDynamicModeDropsItsTargetsWhateverTheInterfaceThrows )
{
   corvane_host::DynamicMode& mode = corvane_host::DynamicMode::Instance();
   ASSERT_TRUE( mode.Enter( FailingExit() ) );
   corvane_host::DynamicTargets::Instance().Add( window->MainView() );
   EXPECT_THROW( mode.Exit(), pcl::FatalError );
   EXPECT_FALSE( mode.IsActive() );
   EXPECT_FALSE( corvane_host::DynamicTargets::Instance().Contains( window->MainView() ) );
}

TEST_F( ImageWindowWidgetTest, AMousePressReachesTheInterfaceInImageCoordinates )
{
   ASSERT_EQ( widget->viewport()->size(), QSize( 150, 100 ) );
   const QPointF at( 31, 17.5 );
   QMouseEvent event( QEvent::MouseButtonPress, at, widget->viewport()->mapToGlobal( at ), Qt::LeftButton,
                      Qt::LeftButton | Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier );
   QApplication::sendEvent( widget->viewport(), &event );

   ASSERT_TRUE( Recorder().press.has_value() );
   const Press& press = *Recorder().press;
   EXPECT_EQ( press.view, static_cast<pcl::HostView*>( &window->MainView() ) );
   EXPECT_EQ( press.position.x, 25.5 );
   EXPECT_EQ( press.position.y, 13.75 );
   EXPECT_EQ( press.button, pcl::MouseButton::Left );
   EXPECT_EQ( press.buttons, unsigned( pcl::MouseButton::Left | pcl::MouseButton::Right ) );
   EXPECT_EQ( press.modifiers, pcl::KeyModifier::Shift | pcl::KeyModifier::Control );
}

// A key goes to the interface first; one it does not consume reaches the
// host's shortcut, one it consumes does not.
TEST_F( ImageWindowWidgetTest, KeysTheInterfaceDoesNotConsumeGoOnToTheHost )
{
   top.activateWindow();
   QApplication::processEvents();
   int hostUndos = 0;
   QAction undo( &top );
   undo.setShortcut( QKeySequence( "Ctrl+Y" ) );
   undo.setShortcutContext( Qt::WidgetWithChildrenShortcut );
   QObject::connect( &undo, &QAction::triggered, [&] { ++hostUndos; } );
   top.addAction( &undo );
   QAction consumed( &top );
   consumed.setShortcut( QKeySequence( "Ctrl+Z" ) );
   consumed.setShortcutContext( Qt::WidgetWithChildrenShortcut );
   QObject::connect( &consumed, &QAction::triggered, [&] { ADD_FAILURE() << "a consumed key reached the host"; } );
   top.addAction( &consumed );

   SendKey( Qt::Key_Z, Qt::ControlModifier );
   SendKey( Qt::Key_Y, Qt::ControlModifier );
   SendKey( Qt::Key_Delete, Qt::NoModifier );

   EXPECT_EQ( Recorder().keys, ( std::vector<int>{ 'Z', 'Y', 0x10000020 } ) );
   EXPECT_EQ( hostUndos, 1 );
}

// The repaint of a redraw request covers the request, not the viewport, and
// the interface is asked about it one viewport pixel wider.
TEST_F( ImageWindowWidgetTest, ARedrawRequestRepaintsItsRectangle )
{
   QApplication::processEvents();
   Recorder().updateQueries.clear();
   widget->RegenerateImageRect( pcl::DRect{ 30, 10, 32, 12 } );
   while ( widget->RepaintPending() )  // repaints wait for the end of the screen's frame
      QApplication::processEvents( QEventLoop::WaitForMoreEvents );
   QApplication::processEvents();

   // The repaint covers the rectangle widened to whole cells of the 8-pixel
   // grid of the viewport: at zoom 2, at most 4 image pixels on either side.
   ASSERT_FALSE( Recorder().updateQueries.empty() );
   const pcl::DRect asked = Recorder().updateQueries.back();
   EXPECT_LE( asked.x0, 30 - 0.5 );
   EXPECT_LE( asked.y0, 10 - 0.5 );
   EXPECT_GE( asked.x1, 32 + 0.5 );
   EXPECT_GE( asked.y1, 12 + 0.5 );
   EXPECT_LT( asked.Width(), 2 + 2 * 4 + 2 );
   EXPECT_LT( asked.Height(), 2 + 2 * 4 + 2 );
}

// The window keeps what it rendered and renders again only what changed:
// after many small changes of the image, each followed by its redraw
// request, what it shows is the image rendered afresh.
TEST_F( ImageWindowWidgetTest, WhatTheWindowShowsFollowsManySmallChanges )
{
   auto waitForRepaints = [this] {
      while ( widget->RepaintPending() )
         QApplication::processEvents( QEventLoop::WaitForMoreEvents );
      QApplication::processEvents();
   };
   waitForRepaints();
   auto& image = static_cast<pcl::UInt16Image&>( window->MainView().Image() );
   for ( int i = 0; i < 40; ++i )
   {
      // A small square, as a dab paints, moving along a slanting line.
      const int x0 = 10 + 3 * i, y0 = 5 + 2 * i;
      for ( int y = y0; y < y0 + 7; ++y )
         for ( int x = x0; x < x0 + 7; ++x )
            image( x, y ) = uint16_t( 20000 + 1000 * ( i % 40 ) );
      widget->RegenerateImageRect( pcl::DRect{ double( x0 ), double( y0 ), double( x0 + 7 ), double( y0 + 7 ) } );
      if ( i % 3 == 0 )
         QApplication::processEvents();
   }
   waitForRepaints();

   const QImage shown = widget->viewport()->grab().toImage().convertToFormat( QImage::Format_RGB32 );
   const QImage fresh = corvane_host::RenderViewport( image, window->Viewport(), widget->viewport()->rect(), {} );
   ASSERT_EQ( shown.size(), fresh.size() );
   EXPECT_TRUE( shown == fresh );
}

} // namespace
