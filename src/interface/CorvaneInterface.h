#pragma once

#include "platform/ProcessInterface.h"

// The interactive interface of the Corvane process. So far: its identity and
// its place in the module (the painting session comes with the interface).
class CorvaneInterface : public pcl::ProcessInterface
{
public:
   // Attaches to the module object and, as its last step, records itself in
   // TheCorvaneInterface.
   CorvaneInterface();

   pcl::IsoString Id() const override;
   pcl::MetaProcess* Process() const override;
   pcl::IsoString IconImageSVG() const override;
};

// The module's one interface object; null until its constructor completes,
// never reset afterwards.
extern CorvaneInterface* TheCorvaneInterface;
