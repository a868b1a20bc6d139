#include "interface/CorvaneInterface.h"

#include "module/CorvaneProcess.h"
#include "resources/CorvaneIcon.h"

CorvaneInterface* TheCorvaneInterface = nullptr;

CorvaneInterface::CorvaneInterface()
{
   TheCorvaneInterface = this;
}

pcl::IsoString CorvaneInterface::Id() const
{
   return "Corvane";
}

pcl::MetaProcess* CorvaneInterface::Process() const
{
   return TheCorvaneProcess;
}

pcl::IsoString CorvaneInterface::IconImageSVG() const
{
   return s_iconSVG;
}
