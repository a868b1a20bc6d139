// The Qt application the host makes runs its event loop on Qt's own event
// dispatcher, not GLib's, whose allocator ends the program when memory runs
// out.

#include "host/QtTestApplication.h"

#include <QAbstractEventDispatcher>

#include <gtest/gtest.h>

#include <string>

TEST( GuiApplication, RunsOnQtsOwnEventDispatcher )
{
   QtTestApplication();
   const QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
   ASSERT_NE( dispatcher, nullptr );
   const std::string name = dispatcher->metaObject()->className();
   EXPECT_EQ( name.find( "Glib" ), std::string::npos ) << name;
}
