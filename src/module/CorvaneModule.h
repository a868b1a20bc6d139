#pragma once

#include "platform/HostApi.h"
#include "platform/MetaModule.h"

// The module object of Corvane: its metadata. InstallPixInsightModule (see
// platform/HostApi.h) creates it, and with mode 0 the process and interface.
class CorvaneModule : public pcl::MetaModule
{
public:
   CorvaneModule() = default;

   const char* Version() const override;
   pcl::IsoString Name() const override;
   pcl::String Description() const override;
   pcl::String Company() const override;
   pcl::String Author() const override;
   pcl::String Copyright() const override;
   pcl::String TradeMarks() const override;
   pcl::String OriginalFileName() const override;
   void GetReleaseDate( int& year, int& month, int& day ) const override;
};
