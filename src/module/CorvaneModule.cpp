#include "module/CorvaneModule.h"

#include "interface/CorvaneInterface.h"
#include "module/CorvaneProcess.h"

namespace
{
constexpr const char* companyName = "Corvane";
}

const char* CorvaneModule::Version() const
{
   return "PIXINSIGHT_MODULE_VERSION_1.1.0.0.eng";
}

pcl::IsoString CorvaneModule::Name() const
{
   return "Corvane";
}

pcl::String CorvaneModule::Description() const
{
   return "A paintbrush tool for PixInsight.";
}

pcl::String CorvaneModule::Company() const
{
   return companyName;
}

pcl::String CorvaneModule::Author() const
{
   return "Corvane developers";
}

pcl::String CorvaneModule::Copyright() const
{
   return "Copyright (c) 2025 Corvane developers";
}

pcl::String CorvaneModule::TradeMarks() const
{
   return companyName;
}

pcl::String CorvaneModule::OriginalFileName() const
{
   return "Corvane-pxm.dll";
}

void CorvaneModule::GetReleaseDate( int& year, int& month, int& day ) const
{
   year = 2025;
   month = 2;
   day = 19;
}

// The module object is made in every mode (identification needs it); the
// process and the interface only in mode 0. None of them is deleted by the
// module: they live as long as the library.
extern "C" int32_t InstallPixInsightModule( int32_t mode )
{
   new CorvaneModule;
   if ( mode == 0 )
   {
      new CorvaneProcess;
      new CorvaneInterface;
   }
   return 0;
}
