#pragma once

#include "platform/HostApi.h"

#include <string>
#include <string_view>

namespace pcl
{
class MetaModule;
class MetaProcess;
class ProcessInterface;
} // namespace pcl

namespace corvane_host
{

// What the host offers a module at initialisation. Tests offer less to see the
// module refuse.
struct HostOffer
{
   pcl::HostFunctionResolver resolver;
   uint32_t apiVersion;
};

HostOffer DefaultHostOffer();

// A module library loaded with dlopen and taken through the entry protocol:
// install (mode 0), identify, initialise. The library stays loaded for the
// rest of the host's life, as its objects do.
class LoadedModule
{
public:
   // Throws pcl::Error when the library cannot be loaded, lacks an entry point
   // or refuses a step of the protocol.
   static LoadedModule Load( const std::string& path, const HostOffer& offer = DefaultHostOffer() );

   const std::string& Path() const noexcept { return m_path; }
   const pcl::ModuleIdentity& Identity() const noexcept { return m_identity; }
   const pcl::MetaModule& Module() const noexcept { return *m_module; }

   // The installed process with this identifier, or null.
   const pcl::MetaProcess* FindProcess( std::string_view id ) const;

private:
   LoadedModule() = default;

   std::string m_path;
   pcl::ModuleIdentity m_identity;
   const pcl::MetaModule* m_module = nullptr;
};

// Corvane-pxm.so in the directory of the running executable.
std::string DefaultModulePath();

} // namespace corvane_host
