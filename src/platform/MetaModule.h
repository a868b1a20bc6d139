#pragma once

#include "platform/IsoString.h"
#include "platform/MetaObject.h"
#include "platform/String.h"

namespace pcl
{

class MetaProcess;
class ProcessInterface;

// The module object: describes the module to the host and owns its processes
// and interfaces. A library has at most one; constructing it registers it, and
// a second one is refused.
class MetaModule : public MetaObject
{
public:
   // Throws Error "MetaModule: Module redefinition not allowed" when a module
   // object is already registered.
   MetaModule();
   ~MetaModule() override;

   // A unique identifier of the module, or null for none.
   virtual const char* UniqueId() const { return nullptr; }

   // The version signature, "PIXINSIGHT_MODULE_VERSION_<major>.<minor>.<release>.<build>.<language>".
   virtual const char* Version() const = 0;

   virtual IsoString Name() const = 0;
   virtual String Description() const { return String(); }
   virtual String Company() const { return String(); }
   virtual String Author() const { return String(); }
   virtual String Copyright() const { return String(); }
   virtual String TradeMarks() const { return String(); }
   virtual String OriginalFileName() const { return String(); }
   virtual void GetReleaseDate( int& year, int& month, int& day ) const;

   // The processes and interfaces attached to this module, in order. Virtual
   // so that a host holding the tree runs the walk in the library that built
   // it, against that library's own type information.
   virtual Array<const MetaProcess*> Processes() const;
   virtual Array<const ProcessInterface*> Interfaces() const;
};

// The module object of this library, or null before one is constructed.
MetaModule* RegisteredModule() noexcept;

} // namespace pcl
