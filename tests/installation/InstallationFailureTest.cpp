// The module's installation when memory runs out part-way: every allocation
// in turn fails, and after each failure no process-wide pointer of the module
// may point at a freed object. Its own program, because it replaces the
// global allocation functions and installs the module many times.

#include "allocation/FailingAllocator.h"
#include "interface/CorvaneInterface.h"
#include "module/CorvaneParameters.h"
#include "module/CorvaneProcess.h"
#include "platform/HostApi.h"
#include "platform/MetaModule.h"

#include <gtest/gtest.h>

namespace
{

bool IsInTree( const pcl::MetaObject* root, const pcl::MetaObject* object )
{
   if ( root == object )
      return true;
   for ( std::size_t i = 0; i < root->Length(); ++i )
      if ( IsInTree( ( *root )[i], object ) )
         return true;
   return false;
}

// Every process-wide pointer is null or an object of the installed tree.
void ExpectNoPointerAtAFreedObject( const pcl::MetaModule* module )
{
   const pcl::MetaObject* pointers[] = { TheCorvaneProcess,         TheCorvaneInterface,       TheCVClonerTableParameter,
                              TheCVActionIndexParameter, TheCVTargetXParameter,     TheCVTargetYParameter,
                              TheCVActionTableParameter, TheCVRadiusParameter,      TheCVSoftnessParameter,
                              TheCVOpacityParameter,     TheCVBrushWhiteParameter };
   for ( const pcl::MetaObject* pointer : pointers )
      EXPECT_TRUE( pointer == nullptr || ( module != nullptr && IsInTree( module, pointer ) ) )
         << "a pointer to a freed object";
}

// Destroys the module's objects and forgets them, as a fresh process would.
void Uninstall( pcl::MetaModule* module )
{
   delete module;
   TheCorvaneProcess = nullptr;
   TheCorvaneInterface = nullptr;
   TheCVClonerTableParameter = nullptr;
   TheCVActionIndexParameter = nullptr;
   TheCVTargetXParameter = nullptr;
   TheCVTargetYParameter = nullptr;
   TheCVActionTableParameter = nullptr;
   TheCVRadiusParameter = nullptr;
   TheCVSoftnessParameter = nullptr;
   TheCVOpacityParameter = nullptr;
   TheCVBrushWhiteParameter = nullptr;
}

TEST( InstallationFailureTest, AnInstallationThatRunsOutOfMemoryLeavesNoPointerAtAFreedObject )
{
   long failures = 0;
   ForEachFailingAllocation( [] { InstallPixInsightModule( 0 ); },
                             [&]( bool threw ) {
                                pcl::MetaModule* module = pcl::RegisteredModule();
                                ExpectNoPointerAtAFreedObject( module );
                                if ( threw )
                                {
                                   ++failures;
                                }
                                else
                                {
                                   EXPECT_NE( TheCorvaneProcess, nullptr );
                                   EXPECT_NE( TheCVBrushWhiteParameter, nullptr );
                                }
                                Uninstall( module );
                             } );
   // The failures reached into the building of the tree.
   EXPECT_GT( failures, 10 );
}

} // namespace
