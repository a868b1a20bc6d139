#pragma once

#include "platform/IsoString.h"
#include "platform/MetaObject.h"
#include "platform/String.h"

#include <cstdint>

namespace pcl
{

class MetaParameter;
class ProcessImplementation;
class ProcessInterface;

// A process definition: names the process, creates and copies its instances
// and owns its parameter tree (its children, all parameters, in order).
class MetaProcess : public MetaObject
{
public:
   // Attaches the process to the registered module. Throws Error
   // "MetaProcess: Module not initialized - illegal MetaProcess instantiation."
   // when there is none.
   MetaProcess();

   virtual IsoString Id() const = 0;
   virtual IsoString Category() const { return IsoString(); }
   virtual uint32_t Version() const { return 0x100; }
   virtual String Description() const { return String(); }
   virtual IsoString IconImageSVG() const { return IsoString(); }
   virtual ProcessInterface* DefaultInterface() const { return nullptr; }

   // New instances, owned by the caller. Clone and TestClone answer null for an
   // instance of another process.
   virtual ProcessImplementation* Create() const = 0;
   virtual ProcessImplementation* Clone( const ProcessImplementation& instance ) const = 0;
   virtual ProcessImplementation* TestClone( const ProcessImplementation& instance ) const
   {
      return Clone( instance );
   }

   // The top-level parameters, in order.
   size_type ParameterCount() const noexcept { return Length(); }
   const MetaParameter* ParameterAt( size_type index ) const noexcept;
};

} // namespace pcl
