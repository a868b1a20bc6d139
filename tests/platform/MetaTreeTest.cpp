/*
 * Tests the tree of meta objects: a registered module, its processes, and their parameters, where
 * a table can hold column parameters. SampleProcess builds a table with two columns and a
 * top-level flag, and the tests check that each object joins its parent's list in construction
 * order, that deleting an object removes it from that list, the numeric parameter defaults, the
 * refusal of a second module, and the defaults of a plain process instance. The fixture calls
 * InstallCorvaneModuleOnce before its suite. The death test instead runs in a child program where
 * no module exists.
 */
#include "platform/Error.h"
#include "platform/MetaModule.h"
#include "platform/MetaNumeric.h"
#include "platform/MetaProcess.h"
#include "platform/MetaTable.h"
#include "platform/ProcessImplementation.h"
#include "platform/ProcessInterface.h"
#include "support/ModuleFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <limits>
#include <memory>

namespace
{

// A small process of its own, attached to the installed module for the length
// of one test.
class SampleProcess : public pcl::MetaProcess
{
public:
   SampleProcess()
   {
      // Each parent lists its children in creation order, so the table comes before flag and count
      // before weight. The raw pointers stay valid only while those objects live.
      table = new SampleTable( this );
      count = new SampleInt32( table, "count" );
      weight = new SampleFloat( table, "weight" );
      flag = new SampleUInt32( this, "flag" );
   }

   pcl::IsoString Id() const override { return "Sample"; }
   pcl::ProcessImplementation* Create() const override { return new pcl::ProcessImplementation( this ); }
   // Ignores the instance it is given and returns a fresh one.
   pcl::ProcessImplementation* Clone( const pcl::ProcessImplementation& ) const override { return Create(); }

   // Gives a parameter class an Id fixed at construction. The template constructor lets the same
   // wrapper take either the process or the table as its parent and pass it on to Base.
   template <class Base>
   class Named : public Base
   {
   public:
      template <class Parent>
      Named( Parent* parent, const char* id ) : Base( parent ), m_id( id ) {}
      pcl::IsoString Id() const override { return m_id; }

   private:
      pcl::IsoString m_id;
   };
   class SampleTable : public pcl::MetaTable
   {
   public:
      using pcl::MetaTable::MetaTable;
      pcl::IsoString Id() const override { return "rows"; }
   };
   using SampleInt32 = Named<pcl::MetaInt32>;
   using SampleUInt32 = Named<pcl::MetaUInt32>;
   using SampleFloat = Named<pcl::MetaFloat>;

   SampleTable* table;
   SampleInt32* count;
   SampleFloat* weight;
   SampleUInt32* flag;
};

// Constructing this while a module is already registered is what ASecondModuleIsRefused expects to
// throw.
class SampleModule : public pcl::MetaModule
{
public:
   const char* Version() const override { return "PIXINSIGHT_MODULE_VERSION_0.0.0.1.eng"; }
   pcl::IsoString Name() const override { return "Sample"; }
};

class SampleInterface : public pcl::ProcessInterface
{
public:
   pcl::IsoString Id() const override { return "Sample"; }
   // Returns no process; the death test only needs the interface to be constructed.
   pcl::MetaProcess* Process() const override { return nullptr; }
};

class MetaTreeTest : public ::testing::Test
{
protected:
   // Runs once for the whole suite, before its first test.
   static void SetUpTestSuite() { InstallCorvaneModuleOnce(); }

   // Searches the registered module's process list by address.
   static bool ModuleHasProcess( const pcl::MetaProcess* process )
   {
      for ( const pcl::MetaProcess* p : pcl::RegisteredModule()->Processes() )
         if ( p == process )
            return true;
      return false;
   }
};

TEST_F( MetaTreeTest, ParametersAttachInConstructionOrder )
{
   auto process = std::make_unique<SampleProcess>();

   ASSERT_EQ( process->ParameterCount(), 2u );
   EXPECT_EQ( process->ParameterAt( 0 ), process->table );
   EXPECT_EQ( process->ParameterAt( 1 ), process->flag );
   ASSERT_EQ( process->table->ColumnCount(), 2u );
   EXPECT_EQ( process->table->ColumnAt( 0 ), process->count );
   EXPECT_EQ( process->table->ColumnAt( 1 ), process->weight );
   EXPECT_EQ( process->count->ParentTable(), process->table );
   EXPECT_EQ( process->flag->ParentTable(), nullptr );
   // The constructor names no parent, yet the process attaches to the registered module.
   EXPECT_EQ( process->Parent(), pcl::RegisteredModule() );
   EXPECT_TRUE( ModuleHasProcess( process.get() ) );
}

TEST_F( MetaTreeTest, DestroyingAnObjectDetachesItAndDestroysItsChildren )
{
   auto process = std::make_unique<SampleProcess>();
   // Deleting a parameter directly removes it from the process's list, so the count drops from 2
   // to 1.
   delete process->flag;
   EXPECT_EQ( process->ParameterCount(), 1u );

   const pcl::MetaProcess* address = process.get();
   process.reset();
   // address is only compared as a pointer here, never dereferenced.
   EXPECT_FALSE( ModuleHasProcess( address ) );
}

TEST_F( MetaTreeTest, NumericParametersDefaultToZeroAndNoRange )
{
   SampleProcess process;
   EXPECT_EQ( process.count->DefaultValue(), 0 );
   // A parameter with no range reports the whole double range as its limits.
   EXPECT_EQ( process.count->MinimumValue(), std::numeric_limits<double>::lowest() );
   EXPECT_EQ( process.count->MaximumValue(), std::numeric_limits<double>::max() );
   EXPECT_EQ( process.count->Type(), pcl::ParameterType::Int32 );
   EXPECT_EQ( process.weight->Type(), pcl::ParameterType::Float );
   EXPECT_EQ( process.flag->Type(), pcl::ParameterType::UInt32 );
   EXPECT_EQ( process.table->Type(), pcl::ParameterType::Table );
   EXPECT_STREQ( pcl::ParameterTypeName( process.weight->Type() ), "Float" );
}

TEST_F( MetaTreeTest, ASecondModuleIsRefused )
{
   try
   {
      SampleModule second;
      // Reached only if construction did not throw.
      FAIL() << "a second module object was accepted";
   }
   catch ( const pcl::Error& error )
   {
      EXPECT_EQ( error.Message(), "MetaModule: Module redefinition not allowed" );
   }
   // The refused construction leaves the registered module in place.
   EXPECT_NE( pcl::RegisteredModule(), nullptr );
}

TEST_F( MetaTreeTest, InstanceDefaultsRefuseWhatTheProcessDoesNotDo )
{
   SampleProcess process;
   std::unique_ptr<pcl::ProcessImplementation> instance( process.Create() );
   std::unique_ptr<pcl::ProcessImplementation> other( process.Create() );

   pcl::String whyNot;
   EXPECT_FALSE( instance->CanExecuteGlobal( whyNot ) );
   EXPECT_EQ( whyNot, pcl::String( "Sample instances cannot be executed in the global context." ) );
   // The plain implementation throws on Assign and gives parameters no storage: locking returns
   // null, allocating fails, and the length is 0.
   EXPECT_THROW( instance->Assign( *other ), pcl::Error );
   EXPECT_EQ( instance->LockParameter( process.count, 0 ), nullptr );
   EXPECT_FALSE( instance->AllocateParameter( 3, process.table, 0 ) );
   EXPECT_EQ( instance->ParameterLength( process.table, 0 ), 0u );
}

// Without a module object, processes and interfaces are refused. Each case runs
// in a fresh copy of this program, where nothing has installed a module.
template <class Object>
void ConstructAndReport()
{
   try
   {
      Object object;
      std::cerr << "constructed";
   }
   catch ( const pcl::Error& error )
   {
      std::cerr << error.Message();
   }
   // std::_Exit ends the child without destructors or atexit handlers. The exit code is 0 either
   // way, so the text on stderr is what tells the two outcomes apart.
   std::_Exit( 0 );
}

TEST( MetaTreeDeathTest, ProcessesAndInterfacesNeedAModule )
{
   // The threadsafe style re-runs this program from its start to run only this test, so the module
   // installed by MetaTreeTest's suite setup is absent.
   GTEST_FLAG_SET( death_test_style, "threadsafe" );
   // The period is escaped because the expected text is matched as a regular expression.
   EXPECT_EXIT( ConstructAndReport<SampleProcess>(), ::testing::ExitedWithCode( 0 ),
                "MetaProcess: Module not initialized - illegal MetaProcess instantiation\\." );
   EXPECT_EXIT( ConstructAndReport<SampleInterface>(), ::testing::ExitedWithCode( 0 ),
                "ProcessInterface: Module not initialized - illegal ProcessInterface instantiation" );
}

} // namespace
