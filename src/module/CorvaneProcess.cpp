#include "module/CorvaneProcess.h"

#include "interface/CorvaneInterface.h"
#include "module/CorvaneInstance.h"
#include "module/CorvaneParameters.h"
#include "resources/CorvaneIcon.h"

CorvaneProcess* TheCorvaneProcess = nullptr;

CorvaneProcess::CorvaneProcess()
{
   TheCorvaneProcess = this;

   new CVClonerTable( this );
   new CVActionIndex( TheCVClonerTableParameter );
   new CVTargetX( TheCVClonerTableParameter );
   new CVTargetY( TheCVClonerTableParameter );

   new CVActionTable( this );
   new CVRadius( TheCVActionTableParameter );
   new CVSoftness( TheCVActionTableParameter );
   new CVOpacity( TheCVActionTableParameter );
   new CVBrushWhite( TheCVActionTableParameter );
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
   return ( corvane != nullptr ) ? new CorvaneInstance( *corvane ) : nullptr;
}

pcl::ProcessImplementation* CorvaneProcess::TestClone( const pcl::ProcessImplementation& instance ) const
{
   if ( dynamic_cast<const CorvaneInstance*>( &instance ) == nullptr )
      return nullptr;
   auto* testCopy = new CorvaneInstance( TheCorvaneProcess );
   testCopy->ClearTables( instance );
   return testCopy;
}
