/*
 * Defines the Corvane process and how its instances are made. The constructor creates two
 * parameter tables and their columns, each column with its table as parent. Only after that does
 * it publish them and the process through process-wide pointers. The identity accessors return
 * fixed values. Create makes a new instance, Clone copies an existing one, and TestClone makes a
 * new instance and passes the given one to its ClearTables. Clone and TestClone return null for
 * any implementation that is not a CorvaneInstance.
 */
#include "module/CorvaneProcess.h"

#include "interface/CorvaneInterface.h"
#include "module/CorvaneInstance.h"
#include "module/CorvaneParameters.h"
#include "resources/CorvaneIcon.h"

CorvaneProcess* TheCorvaneProcess = nullptr;

// The tree is built first; the process-wide pointers are set only once every
// object is complete, so a construction that fails part-way (its objects then
// destroyed with the process) leaves none of them pointing at a freed object.
CorvaneProcess::CorvaneProcess()
{
   // Each table is parented to the process and each column to its table, so a table must exist
   // before the columns given it.
   auto* clonerTable = new CVClonerTable( this );
   auto* actionIndex = new CVActionIndex( clonerTable );
   auto* targetX = new CVTargetX( clonerTable );
   auto* targetY = new CVTargetY( clonerTable );

   auto* actionTable = new CVActionTable( this );
   auto* radius = new CVRadius( actionTable );
   auto* softness = new CVSoftness( actionTable );
   auto* opacity = new CVOpacity( actionTable );
   auto* brushWhite = new CVBrushWhite( actionTable );

   TheCVClonerTableParameter = clonerTable;
   TheCVActionIndexParameter = actionIndex;
   TheCVTargetXParameter = targetX;
   TheCVTargetYParameter = targetY;
   TheCVActionTableParameter = actionTable;
   TheCVRadiusParameter = radius;
   TheCVSoftnessParameter = softness;
   TheCVOpacityParameter = opacity;
   TheCVBrushWhiteParameter = brushWhite;
   TheCorvaneProcess = this;
}

pcl::IsoString CorvaneProcess::Id() const
{
   return "Corvane";
}

pcl::IsoString CorvaneProcess::Category() const
{
   return "Painting";
}

uint32_t CorvaneProcess::Version() const
{
   return 0x100;
}

pcl::String CorvaneProcess::Description() const
{
   return pcl::String();
}

pcl::IsoString CorvaneProcess::IconImageSVG() const
{
   return s_iconSVG;
}

pcl::ProcessInterface* CorvaneProcess::DefaultInterface() const
{
   return TheCorvaneInterface;
}

pcl::ProcessImplementation* CorvaneProcess::Create() const
{
   return new CorvaneInstance( this );
}

pcl::ProcessImplementation* CorvaneProcess::Clone( const pcl::ProcessImplementation& instance ) const
{
   const auto* corvane = dynamic_cast<const CorvaneInstance*>( &instance );
   // The dynamic_cast makes a foreign implementation type yield null rather than a copy.
   return ( corvane != nullptr ) ? new CorvaneInstance( *corvane ) : nullptr;
}

pcl::ProcessImplementation* CorvaneProcess::TestClone( const pcl::ProcessImplementation& instance ) const
{
   if ( dynamic_cast<const CorvaneInstance*>( &instance ) == nullptr )
      return nullptr;
   // The instance is built from the process-wide pointer rather than this, so it relies on the
   // constructor having set that pointer.
   auto* testCopy = new CorvaneInstance( TheCorvaneProcess );
   testCopy->ClearTables( instance );
   return testCopy;
}
