#pragma once

#include "platform/IsoString.h"
#include "platform/MetaObject.h"

namespace pcl
{

class MetaProcess;

// An interactive interface of a process, owned by the module object. What the
// host needs to register it: its identifier, process and icon.
class ProcessInterface : public MetaObject
{
public:
   // Attaches the interface to the registered module. Throws Error
   // "ProcessInterface: Module not initialized - illegal ProcessInterface
   // instantiation" when there is none.
   ProcessInterface();

   virtual IsoString Id() const = 0;
   virtual MetaProcess* Process() const = 0;
   virtual IsoString IconImageSVG() const { return IsoString(); }
};

} // namespace pcl
