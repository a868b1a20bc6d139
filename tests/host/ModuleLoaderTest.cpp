/*
 * Checks what the host learns from loading the module: its identity, its parameters, its interface
 * and icon, and load failures. Most tests use the single module loaded by LoadedCorvane.
 * Initialisation failures run in death-test children: each loads once with a chosen API version,
 * or with a resolver that withholds one host function. The child writes the outcome to stderr and
 * exits 0, so the test matches only that text.
 */
#include "LoadedCorvane.h"
#include "core/HostFunctions.h"
#include "core/ModuleLoader.h"

#include "platform/Error.h"
#include "platform/MetaModule.h"
#include "platform/MetaNumeric.h"
#include "platform/MetaProcess.h"
#include "platform/MetaTable.h"
#include "platform/ProcessInterface.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace
{

TEST( ModuleLoaderTest, IdentificationReachesTheHost )
{
   const pcl::ModuleIdentity& identity = LoadedCorvane().Identity();
   EXPECT_EQ( identity.versionSignature, "PIXINSIGHT_MODULE_VERSION_1.1.0.0.eng" );
   EXPECT_EQ( identity.name, "Corvane" );
   EXPECT_EQ( identity.description, pcl::String( "A paintbrush tool for PixInsight." ) );
   EXPECT_EQ( identity.originalFileName, pcl::String( "Corvane-pxm.dll" ) );
   // Year, month and day are packed as year*10000 + month*100 + day so that one comparison checks
   // all three.
   EXPECT_EQ( identity.releaseYear * 10000 + identity.releaseMonth * 100 + identity.releaseDay, 20250219 );
}

TEST( ModuleLoaderTest, TheHostReceivesTheParameterTreeInOrder )
{
   const pcl::MetaProcess* process = LoadedCorvane().FindProcess( "Corvane" );
   ASSERT_NE( process, nullptr );
   EXPECT_EQ( process->Category(), "Painting" );
   // 0x100 is the version that stored instances carry as 256.
   EXPECT_EQ( process->Version(), 0x100u );

   struct Expected
   {
      std::string id;
      pcl::ParameterType type;
      double defaultValue, minimum, maximum;
   };
   // Unbounded columns report the full double range as their minimum and maximum.
   constexpr double lowest = std::numeric_limits<double>::lowest();
   constexpr double highest = std::numeric_limits<double>::max();
   const std::vector<Expected> expected = {
      { "sequence", pcl::ParameterType::Table, 0, 0, 0 },
      { "index", pcl::ParameterType::UInt32, 0, lowest, highest },
      { "x", pcl::ParameterType::Int32, 0, lowest, highest },
      { "y", pcl::ParameterType::Int32, 0, lowest, highest },
      { "brush", pcl::ParameterType::Table, 0, 0, 0 },
      { "size", pcl::ParameterType::Int32, 75, 0, 255 },
      { "softness", pcl::ParameterType::Float, 0.5, 0, 1 },
      { "opacity", pcl::ParameterType::Float, 1, 0, 1 },
      { "color", pcl::ParameterType::UInt32, 1, 0, 1 },
   };

   // Flattens each table followed by its columns: 2 tables with 3 and 4 columns give the 9
   // expected entries.
   std::vector<const pcl::MetaParameter*> walked;
   for ( std::size_t i = 0; i < process->ParameterCount(); ++i )
   {
      const auto* table = static_cast<const pcl::MetaTable*>( process->ParameterAt( i ) );
      walked.push_back( table );
      for ( std::size_t c = 0; c < table->ColumnCount(); ++c )
         walked.push_back( table->ColumnAt( c ) );
   }
   ASSERT_EQ( walked.size(), expected.size() );
   for ( std::size_t i = 0; i < walked.size(); ++i )
   {
      SCOPED_TRACE( expected[i].id );
      EXPECT_EQ( walked[i]->Id().ToStdString(), expected[i].id );
      // ASSERT, not EXPECT, because the cast below depends on the type; a mismatch ends the test.
      ASSERT_EQ( walked[i]->Type(), expected[i].type );
      if ( expected[i].type == pcl::ParameterType::Table )
         continue;
      const auto* numeric = static_cast<const pcl::MetaNumeric*>( walked[i] );
      // Exact comparison works since the defaults and bounds here are exactly representable
      // doubles.
      EXPECT_EQ( numeric->DefaultValue(), expected[i].defaultValue );
      EXPECT_EQ( numeric->MinimumValue(), expected[i].minimum );
      EXPECT_EQ( numeric->MaximumValue(), expected[i].maximum );
   }
}

TEST( ModuleLoaderTest, ProcessAndInterfaceShareOneIcon )
{
   const pcl::MetaModule& module = LoadedCorvane().Module();
   ASSERT_EQ( module.Interfaces().Length(), 1u );
   const pcl::ProcessInterface& interface = *module.Interfaces()[0];
   const pcl::MetaProcess& process = *LoadedCorvane().FindProcess( "Corvane" );

   EXPECT_EQ( interface.Id(), "Corvane" );
   EXPECT_EQ( interface.Process(), &process );
   EXPECT_EQ( process.DefaultInterface(), &interface );
   pcl::IsoString icon = process.IconImageSVG();
   // IsAliasOf requires the two icon strings to share one data block, not merely equal text.
   EXPECT_TRUE( icon.IsAliasOf( interface.IconImageSVG() ) );
   EXPECT_NE( icon.ToStdString().find( "viewBox=\"0 0 128 128\"" ), std::string::npos );
}

TEST( ModuleLoaderTest, ASecondInstallationIsRefused )
{
   // Makes sure the first installation has happened, so the load below is a second one.
   LoadedCorvane();
   try
   {
      corvane_host::LoadedModule::Load( CORVANE_MODULE_PATH );
      FAIL() << "installed twice";
   }
   catch ( const pcl::Error& error )
   {
      EXPECT_EQ( error.Message(), "MetaModule: Module redefinition not allowed" );
   }
}

TEST( ModuleLoaderTest, AMissingLibraryIsReported )
{
   try
   {
      // The message must name the path it tried.
      corvane_host::LoadedModule::Load( "/nonexistent/Corvane-pxm.so" );
      FAIL() << "loaded a missing library";
   }
   catch ( const pcl::Error& error )
   {
      EXPECT_NE( error.Message().find( "/nonexistent/Corvane-pxm.so" ), std::string::npos ) << error.Message();
   }
}

// Initialisation failures leave a library installed but unusable, so each case
// runs in a fresh copy of this program that loads the module once and reports
// the message it received.
const char* s_withheldName = nullptr;

// Resolves every host function except the one named in s_withheldName, which comes back null.
pcl::HostFunction ResolveAllBut( const char* name )
{
   if ( s_withheldName != nullptr && std::strcmp( name, s_withheldName ) == 0 )
      return nullptr;
   return corvane_host::ResolveHostFunction( name );
}

// Whatever the load does, the child writes its outcome to stderr and exits with code 0, so
// EXPECT_EXIT distinguishes cases only by the text.
void LoadAndReport( corvane_host::HostOffer offer )
{
   try
   {
      corvane_host::LoadedModule::Load( CORVANE_MODULE_PATH, offer );
      std::cerr << "initialised";
   }
   catch ( const pcl::Error& error )
   {
      std::cerr << error.Message();
   }
   // _Exit skips static destructors and atexit handlers, so the child ends without tearing down
   // the library it installed.
   std::_Exit( 0 );
}

TEST( ModuleLoaderDeathTest, AnOldHostApiIsRefused )
{
   // The threadsafe style reruns the test in a fresh process, so each child loads the module for
   // the first time.
   GTEST_FLAG_SET( death_test_style, "threadsafe" );
   const struct
   {
      uint32_t version;
      const char* message;
   } cases[] = {
      { 0x182, "host API version 0x182 is not supported; version 0x183 or later is required" },
      { 0, "host API version 0x0 is not supported" },
   };
   // 0x182 is refused with 0x183 named as the minimum; 0x184, above it, initialises.
   for ( const auto& c : cases )
      EXPECT_EXIT( LoadAndReport( { corvane_host::ResolveHostFunction, c.version } ), ::testing::ExitedWithCode( 0 ), c.message );
   EXPECT_EXIT( LoadAndReport( { corvane_host::ResolveHostFunction, 0x184 } ), ::testing::ExitedWithCode( 0 ), "initialised" );
}

TEST( ModuleLoaderDeathTest, AMissingHostFunctionIsNamed )
{
   GTEST_FLAG_SET( death_test_style, "threadsafe" );
   for ( const char* name : corvane_host::HostFunctionNames() )
   {
      // The child reruns this test body, so it sets the same withheld name before reaching its own
      // load.
      s_withheldName = name;
      EXPECT_EXIT( LoadAndReport( { ResolveAllBut, pcl::HostApiVersion } ), ::testing::ExitedWithCode( 0 ),
                   std::string( "the host does not provide the function \"" ) + name + "\"" );
   }
}

} // namespace
