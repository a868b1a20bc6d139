// Reporting an error when memory runs out, the report's own allocations
// included: every allocation in turn fails, and the report never throws and
// always reaches the user, with its message or, when even that cannot be
// made or shown, with the fixed "Out of memory". Leaving dynamic mode (as
// the host does when it shuts down) completes even so.

#include "allocation/FailingAllocator.h"
#include "host/QtTestApplication.h"

#include "gui/DialogBoxes.h"
#include "interactive/DynamicMode.h"
#include "interactive/InterfaceDispatch.h"
#include "script/ScriptDialogs.h"

#include "platform/ExceptionReport.h"
#include "platform/MetaModule.h"
#include "platform/ProcessInterface.h"
#include "platform/String.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <optional>
#include <string>

namespace
{

// Longer than a string holds without an allocation.
const std::string longMessage = "Cannot paint: the view 'sky' is locked by another process; try again later.";

struct Failure
{
   const char* name;
   std::function<void()> raise;
   std::string reported;
};

const Failure failures[] = {
   { "a platform error", [] { throw pcl::Error( longMessage ); }, longMessage },
   { "a thrown string", [] { throw pcl::String( longMessage.c_str() ); }, longMessage },
   { "memory exhaustion", [] { throw std::bad_alloc(); }, pcl::outOfMemoryText },
   { "an unknown exception", [] { throw 7; }, "Unknown exception" },
};

// The dialogs in use for as long as it lives.
class DialogsInUse
{
public:
   explicit DialogsInUse( corvane_host::UserDialogs& dialogs ) { corvane_host::UserDialogs::SetCurrent( &dialogs ); }
   ~DialogsInUse() { corvane_host::UserDialogs::SetCurrent( nullptr ); }
};

void ExpectShown( const std::optional<std::string>& shown, const std::string& message )
{
   ASSERT_TRUE( shown.has_value() ) << "nothing reached the user";
   if ( *shown != message )
   {
      EXPECT_EQ( *shown, pcl::outOfMemoryText );
   }
}

TEST( ReportingTest, AReportThatRunsOutOfMemoryStillReachesTheUser )
{
   corvane_host::ScriptDialogs dialogs;
   const DialogsInUse inUse( dialogs );
   for ( const Failure& f : failures )
   {
      SCOPED_TRACE( f.name );
      bool returned = true;
      ForEachFailingAllocation( [&] { returned = corvane_host::CallInterface( f.raise ); },
                                [&]( bool threw ) {
                                   EXPECT_FALSE( threw ) << "the report threw";
                                   EXPECT_FALSE( returned );
                                   ExpectShown( dialogs.TakeUncheckedError(), f.reported );
                                } );
   }
}

// A message box that cannot have its memory gives way to the console; one
// that can is shown (and closed here at once).
TEST( ReportingTest, AnErrorBoxThatRunsOutOfMemoryNeverThrows )
{
   QtTestApplication();
   QWidget parent;
   corvane_host::DialogBoxes dialogs( &parent );
   const DialogsInUse inUse( dialogs );
   auto closeTheBox = [] {
      QTimer::singleShot( 0, [] {
         if ( QWidget* box = QApplication::activeModalWidget() )
            box->close();
      } );
   };
   closeTheBox();
   ForEachFailingAllocation( [&] { corvane_host::CallInterface( [] { throw pcl::Error( longMessage ); } ); },
                             [&]( bool threw ) {
                                EXPECT_FALSE( threw ) << "the report threw";
                                closeTheBox();
                             } );
}

class TestModule : public pcl::MetaModule
{
public:
   const char* Version() const override { return "PIXINSIGHT_MODULE_VERSION_1.0.0.0.eng"; }
   pcl::IsoString Name() const override { return "Test"; }
};

// Fails as it leaves dynamic mode.
class FailingInterface : public pcl::ProcessInterface
{
public:
   pcl::IsoString Id() const override { return "Failing"; }
   pcl::MetaProcess* Process() const override { return nullptr; }
   bool IsDynamicInterface() const override { return true; }
   void ExitDynamicMode() override { throw pcl::Error( longMessage ); }
};

// Made once and never destroyed: the module's tree owns the interface.
FailingInterface& Failing()
{
   static TestModule* module = new TestModule;
   static FailingInterface* failing = new FailingInterface;
   (void)module;
   return *failing;
}

// As the host does when it shuts down.
TEST( ReportingTest, LeavingDynamicModeCompletesWhenTheInterfaceFailsAndTheReportRunsOutOfMemory )
{
   corvane_host::ScriptDialogs dialogs;
   const DialogsInUse inUse( dialogs );
   corvane_host::DynamicMode& mode = corvane_host::DynamicMode::Instance();
   ASSERT_TRUE( mode.Enter( Failing() ) );
   ForEachFailingAllocation( [&] { mode.Exit(); },
                             [&]( bool threw ) {
                                EXPECT_FALSE( threw );
                                EXPECT_FALSE( mode.IsActive() );
                                ExpectShown( dialogs.TakeUncheckedError(), longMessage );
                                ASSERT_TRUE( mode.Enter( Failing() ) );
                             } );
   mode.Exit();
   dialogs.TakeUncheckedError();
}

} // namespace
