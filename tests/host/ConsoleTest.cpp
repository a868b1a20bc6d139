/*
 * Checks the Console singleton's abort handling and the text StreamProgress writes. Once abort is
 * enabled, a Ctrl-C makes each later Report return true until abort is disabled, which drops the
 * request; the Ctrl-C can be a real SIGINT or one pressed by PressCtrlCAtReport at a chosen
 * report. All tests share the one Console, so the fixture gives it a silent display and restores
 * its state afterwards. StreamText writes one fixed run into memory, and each stream test compares
 * the whole text.
 */
#include "core/Console.h"
#include "core/ProgressDisplay.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{

using corvane_host::Console;
using pcl::StatusEvent;

// Shows progress through nothing, so these tests print nothing.
class SilentDisplay : public corvane_host::ProgressDisplay
{
public:
   void Show( StatusEvent, std::string_view, std::size_t, std::size_t ) override {}
};

class ConsoleTest : public ::testing::Test
{
protected:
   void SetUp() override { Console::Instance().SetDisplay( &silent ); }
   void TearDown() override
   {
      // Console::Instance is shared by every test, so abort, display and the pressing aid are
      // reset here; otherwise a request left by one test would answer the next test's first
      // Report.
      Console::Instance().DisableAbort();
      Console::Instance().SetDisplay( nullptr );
      Console::Instance().PressCtrlCAtReport( 0 );
   }

   static bool Report() { return Console::Instance().Report( StatusEvent::Updated, "work", 1, 2 ); }

   SilentDisplay silent;
};

TEST_F( ConsoleTest, CtrlCWhileAbortIsEnabledIsAnsweredByTheNextReport )
{
   Console& console = Console::Instance();
   console.EnableAbort();
   EXPECT_FALSE( Report() );
   std::raise( SIGINT );
   EXPECT_TRUE( Report() );
   EXPECT_TRUE( Report() );
   console.DisableAbort();
   EXPECT_FALSE( Report() );  // the request is dropped with the abort

   console.EnableAbort();
   EXPECT_FALSE( Report() );
}

TEST_F( ConsoleTest, TheTestingAidPressesCtrlCAtTheNthReport )
{
   Console& console = Console::Instance();
   // The press lands at the third Report: the first returns false because abort is off, the second
   // because no press has come yet.
   console.PressCtrlCAtReport( 3 );
   EXPECT_FALSE( Report() );  // abort not enabled yet
   console.EnableAbort();
   EXPECT_FALSE( Report() );
   EXPECT_TRUE( Report() );
}

TEST_F( ConsoleTest, APressBeforeAbortIsEnabledIsAnsweredOnceItIs )
{
   Console& console = Console::Instance();
   console.PressCtrlCAtReport( 1 );
   EXPECT_FALSE( Report() );
   console.EnableAbort();
   EXPECT_TRUE( Report() );
}

// What the stream display writes, for a run of 0 → 2 of 4 → 4 of 4.
std::string StreamText( bool isTerminal )
{
   char* buffer = nullptr;
   std::size_t size = 0;
   // open_memstream grows buffer as text is written, and buffer and size are final only after
   // fclose. So the display ends in its own scope before the stream is closed, and the text is
   // copied before buffer is freed.
   std::FILE* stream = open_memstream( &buffer, &size );
   {
      corvane_host::StreamProgress display( stream, isTerminal );
      display.Show( StatusEvent::Initialized, "Painting", 0, 4 );
      display.Show( StatusEvent::Updated, "Painting", 2, 4 );
      display.Show( StatusEvent::Updated, "Painting", 4, 4 );
      display.Show( StatusEvent::Completed, "Painting", 4, 4 );
      display.End();
   }
   std::fclose( stream );
   std::string text( buffer, size );
   std::free( buffer );
   return text;
}

TEST( StreamProgressTest, PlainLinesOffATerminal )
{
   EXPECT_EQ( StreamText( false ), "Painting: 4 steps\n"
                                   "Painting: 2/4 (50%)\n"
                                   "Painting: done, 4/4\n" );
}

TEST( StreamProgressTest, ABarRedrawnInPlaceOnATerminal )
{
   // The bar is 30 wide, so 2 of 4 fills 15 of it. Each redraw starts with a carriage return to
   // overwrite the line, and only the completed run ends it with a newline.
   const std::string empty( 30, '-' ), half = std::string( 15, '#' ) + std::string( 15, '-' ), full( 30, '#' );
   EXPECT_EQ( StreamText( true ), "\rPainting [" + empty + "] 0/4"
                                  "\rPainting [" + half + "] 2/4"
                                  "\rPainting [" + full + "] 4/4"
                                  "\rPainting [" + full + "] 4/4\n" );
}

} // namespace
