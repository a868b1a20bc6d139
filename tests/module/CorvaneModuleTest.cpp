/*
 * Checks how the module presents itself once registered: its identity metadata, its refusal to
 * install a second time, the process and interface it registers and how they point at each other,
 * the SVG icon both share, and the parameter tree with each column's type, default and range.
 * Every test reads one installation, made once per suite before the first test runs, through the
 * registered module and the global TheCorvaneProcess and TheCorvaneInterface pointers. The
 * redefinition test depends on that installation already being in place.
 */
#include "interface/CorvaneInterface.h"
#include "module/CorvaneModule.h"
#include "module/CorvaneParameters.h"
#include "module/CorvaneProcess.h"
#include "platform/Error.h"
#include "platform/MetaModule.h"
#include "resources/CorvaneIcon.h"
#include "support/ModuleFixture.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace
{

class CorvaneModuleTest : public ::testing::Test
{
protected:
   // Runs once before the suite's first test, not before each test; every later installation
   // attempt is expected to throw, as the redefinition test shows.
   static void SetUpTestSuite() { InstallCorvaneModuleOnce(); }
};

TEST_F( CorvaneModuleTest, IdentificationReportsTheMetadata )
{
   pcl::ModuleIdentity identity;
   // The expected strings and numbers below are compared exactly, so any change to the module's
   // metadata has to be made here too.
   IdentifyPixInsightModule( &identity );

   EXPECT_EQ( identity.versionSignature, "PIXINSIGHT_MODULE_VERSION_1.1.0.0.eng" );
   EXPECT_EQ( identity.name, "Corvane" );
   EXPECT_EQ( identity.description, pcl::String( "A paintbrush tool for PixInsight." ) );
   EXPECT_EQ( identity.originalFileName, pcl::String( "Corvane-pxm.dll" ) );
   // The trademarks field must equal the company field, whatever that holds, rather than a fixed
   // string.
   EXPECT_EQ( identity.tradeMarks, identity.company );
   EXPECT_FALSE( identity.author.IsEmpty() );
   EXPECT_FALSE( identity.copyright.IsEmpty() );
   EXPECT_EQ( identity.releaseYear, 2025 );
   EXPECT_EQ( identity.releaseMonth, 2 );
   EXPECT_EQ( identity.releaseDay, 19 );
   // The module reports no unique id: a null pointer, not an empty string.
   EXPECT_EQ( pcl::RegisteredModule()->UniqueId(), nullptr );
}

TEST_F( CorvaneModuleTest, ASecondInstallationIsRefused )
{
   try
   {
      // Installing again must throw pcl::Error; reaching FAIL means the call returned normally.
      InstallPixInsightModule( 0 );
      FAIL() << "the module installed twice";
   }
   catch ( const pcl::Error& error )
   {
      EXPECT_EQ( error.Message(), "MetaModule: Module redefinition not allowed" );
   }
   // The first installation's objects are untouched.
   ASSERT_EQ( pcl::RegisteredModule()->Processes().Length(), 1u );
   // After the refusal there is still exactly one process, the same object as before, so the
   // failed attempt registered no duplicate.
   EXPECT_EQ( pcl::RegisteredModule()->Processes()[0], TheCorvaneProcess );
}

TEST_F( CorvaneModuleTest, TheModuleHoldsTheProcessThenTheInterface )
{
   const pcl::MetaModule& module = *pcl::RegisteredModule();
   // Index order is checked, so the process must come before the interface.
   ASSERT_EQ( module.Length(), 2u );
   EXPECT_EQ( module[0], TheCorvaneProcess );
   EXPECT_EQ( module[1], TheCorvaneInterface );
}

TEST_F( CorvaneModuleTest, TheProcessDescribesItself )
{
   const CorvaneProcess& process = *TheCorvaneProcess;
   EXPECT_EQ( process.Id(), "Corvane" );
   EXPECT_EQ( process.Category(), "Painting" );
   EXPECT_EQ( process.Version(), 0x100u );
   EXPECT_TRUE( process.Description().IsEmpty() );
   // Together with the next test, this checks that process and interface point at each other.
   EXPECT_EQ( process.DefaultInterface(), TheCorvaneInterface );
}

TEST_F( CorvaneModuleTest, TheInterfaceBelongsToTheProcess )
{
   ASSERT_NE( TheCorvaneInterface, nullptr );
   EXPECT_EQ( TheCorvaneInterface->Id(), "Corvane" );
   EXPECT_EQ( TheCorvaneInterface->Process(), TheCorvaneProcess );
   EXPECT_EQ( TheCorvaneInterface->Parent(), pcl::RegisteredModule() );
}

TEST_F( CorvaneModuleTest, ProcessAndInterfaceHandOutTheSameSharedIcon )
{
   pcl::IsoString processIcon = TheCorvaneProcess->IconImageSVG();
   pcl::IsoString interfaceIcon = TheCorvaneInterface->IconImageSVG();

   // IsAliasOf requires both getters to return the same storage as s_iconSVG, not equal copies.
   EXPECT_TRUE( processIcon.IsAliasOf( s_iconSVG ) );
   EXPECT_TRUE( interfaceIcon.IsAliasOf( s_iconSVG ) );
   std::string document = s_iconSVG.ToStdString();
   // rfind with position 0 can match only at the start, so this checks that the text begins with
   // the XML declaration.
   EXPECT_EQ( document.rfind( "<?xml", 0 ), 0u );
   EXPECT_NE( document.find( "viewBox=\"0 0 128 128\"" ), std::string::npos );
   EXPECT_NE( document.find( "</svg>" ), std::string::npos );
}

TEST_F( CorvaneModuleTest, ParametersFormTheTreeInOrder )
{
   const CorvaneProcess& process = *TheCorvaneProcess;
   std::vector<std::string> order;
   std::vector<const pcl::MetaParameter*> objects;
   // Flattens the tree depth first: each table, then its columns. The static_cast assumes every
   // top-level parameter is a table.
   for ( std::size_t i = 0; i < process.ParameterCount(); ++i )
   {
      const auto* table = static_cast<const pcl::MetaTable*>( process.ParameterAt( i ) );
      order.push_back( table->Id().ToStdString() );
      objects.push_back( table );
      for ( std::size_t c = 0; c < table->ColumnCount(); ++c )
      {
         order.push_back( table->ColumnAt( c )->Id().ToStdString() );
         objects.push_back( table->ColumnAt( c ) );
      }
   }

   // Two tables, "sequence" with index, x and y, then "brush" with four columns; both ids and
   // positions must match.
   EXPECT_EQ( order, ( std::vector<std::string>{ "sequence", "index", "x", "y", "brush", "size", "softness", "opacity", "color" } ) );
   // Pointer identity too, so each id belongs to the expected global parameter object.
   EXPECT_EQ( objects, ( std::vector<const pcl::MetaParameter*>{
                          TheCVClonerTableParameter, TheCVActionIndexParameter, TheCVTargetXParameter, TheCVTargetYParameter,
                          TheCVActionTableParameter, TheCVRadiusParameter, TheCVSoftnessParameter, TheCVOpacityParameter,
                          TheCVBrushWhiteParameter } ) );
}

TEST_F( CorvaneModuleTest, ColumnsHaveTheirTypesDefaultsAndRanges )
{
   // An unbounded column reports the full double range as its minimum and maximum.
   constexpr double lowest = std::numeric_limits<double>::lowest();
   constexpr double highest = std::numeric_limits<double>::max();
   struct Case
   {
      const pcl::MetaNumeric* column;
      const pcl::MetaTable* table;
      pcl::ParameterType type;
      double defaultValue, minimum, maximum;
   };
   // For example, the radius is an Int32 defaulting to 75 within 0 to 255, while softness and
   // opacity are floats in 0 to 1.
   const Case cases[] = {
      { TheCVActionIndexParameter, TheCVClonerTableParameter, pcl::ParameterType::UInt32, 0, lowest, highest },
      { TheCVTargetXParameter, TheCVClonerTableParameter, pcl::ParameterType::Int32, 0, lowest, highest },
      { TheCVTargetYParameter, TheCVClonerTableParameter, pcl::ParameterType::Int32, 0, lowest, highest },
      { TheCVRadiusParameter, TheCVActionTableParameter, pcl::ParameterType::Int32, 75, 0, 255 },
      { TheCVSoftnessParameter, TheCVActionTableParameter, pcl::ParameterType::Float, 0.5, 0, 1 },
      { TheCVOpacityParameter, TheCVActionTableParameter, pcl::ParameterType::Float, 1, 0, 1 },
      { TheCVBrushWhiteParameter, TheCVActionTableParameter, pcl::ParameterType::UInt32, 1, 0, 1 },
   };
   for ( const Case& c : cases )
   {
      // Labels any failure in the loop with the column's id.
      SCOPED_TRACE( c.column->Id().ToStdString() );
      EXPECT_EQ( c.column->Type(), c.type );
      EXPECT_EQ( c.column->ParentTable(), c.table );
      // The expected values are exact in double, so plain equality is used.
      EXPECT_EQ( c.column->DefaultValue(), c.defaultValue );
      EXPECT_EQ( c.column->MinimumValue(), c.minimum );
      EXPECT_EQ( c.column->MaximumValue(), c.maximum );
   }
}

} // namespace
