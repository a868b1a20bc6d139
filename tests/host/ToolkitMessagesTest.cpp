// The toolkit's chatter stays off the terminal; its other messages, errors
// above all, still reach it.

#include "QtTestApplication.h"
#include "gui/ToolkitMessages.h"

#include <QtGlobal>

#include <gtest/gtest.h>

namespace
{

using corvane_host::IsToolkitChatter;

// IsToolkitChatter takes the message type, its text and the platform's name. The runtime-folder
// default is treated as chatter on both platforms shown. "does not support" warnings are chatter
// only on "offscreen".
TEST( ToolkitMessages, OnlyTheToolkitsChatterIsDropped )
{
   const QString runtimeFolder = "QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-root'";
   const QString sizeHints = "This plugin does not support propagateSizeHints()";
   EXPECT_TRUE( IsToolkitChatter( QtWarningMsg, runtimeFolder, "offscreen" ) );
   EXPECT_TRUE( IsToolkitChatter( QtWarningMsg, runtimeFolder, "xcb" ) );
   EXPECT_TRUE( IsToolkitChatter( QtWarningMsg, sizeHints, "offscreen" ) );
   EXPECT_TRUE( IsToolkitChatter( QtWarningMsg, "This plugin does not support raise()", "offscreen" ) );
   // What another platform does not support, errors, and other warnings about
   // the runtime folder are messages.
   EXPECT_FALSE( IsToolkitChatter( QtWarningMsg, sizeHints, "xcb" ) );
   // The same texts at critical level are passed on. Only warnings can be chatter.
   EXPECT_FALSE( IsToolkitChatter( QtCriticalMsg, sizeHints, "offscreen" ) );
   EXPECT_FALSE( IsToolkitChatter( QtCriticalMsg, runtimeFolder, "offscreen" ) );
   // Only the runtime-folder default message is chatter. Other QStandardPaths warnings about that
   // folder still reach the terminal.
   EXPECT_FALSE( IsToolkitChatter( QtWarningMsg, "QStandardPaths: wrong permissions on runtime directory /run/x",
                                   "offscreen" ) );
   EXPECT_FALSE( IsToolkitChatter( QtWarningMsg, "QPainter::begin: Paint device returned engine == 0", "offscreen" ) );
}

TEST( ToolkitMessages, TheApplicationsHandlerPassesOnWhatIsNotChatter )
{
   // Called first, so that the application, with its message handler, exists before the messages
   // below are sent.
   QtTestApplication();
   // Standard error is captured so the test can see which of the four messages the handler let
   // through.
   testing::internal::CaptureStderr();
   qWarning( "This plugin does not support propagateSizeHints()" );
   qWarning( "QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-test'" );
   qWarning( "a warning that matters" );
   qCritical( "an error" );
   const std::string shown = testing::internal::GetCapturedStderr();
   // Both kinds of chatter are gone from the output, while the plain warning and the critical
   // message remain.
   EXPECT_EQ( shown.find( "does not support" ), std::string::npos ) << shown;
   EXPECT_EQ( shown.find( "XDG_RUNTIME_DIR" ), std::string::npos ) << shown;
   EXPECT_NE( shown.find( "a warning that matters" ), std::string::npos ) << shown;
   EXPECT_NE( shown.find( "an error" ), std::string::npos ) << shown;
}

} // namespace
