#pragma once

// The interface between a host application and a module library, complete.
//
// The library exports three functions with C linkage; the host calls them in
// this order right after loading it:
//
//  1. InstallPixInsightModule(mode), written by the module: creates the module
//     object (a MetaModule) and, with mode 0, its processes, their parameters
//     and its interfaces. Returns 0.
//  2. IdentifyPixInsightModule(identity), provided by the platform: fills in
//     the module's metadata. Requires the module object.
//  3. InitializePixInsightModule(resolver, apiVersion), provided by the
//     platform: refuses a host API version below MinimumHostApiVersion,
//     resolves every host function listed below by name (all of them, before
//     using any), takes the host's sample conversion tables and hands the
//     module object, with its whole definition tree, to the host.
//
// Failures raise pcl::Error (with its message) to the host. Host and module
// are C++ built with the same compiler, the same flags and these platform
// headers, and share one C++ runtime, so exceptions and platform objects cross
// the boundary. The host drives the module only through the virtual operations
// of the objects it receives (MetaModule, MetaProcess, MetaParameter,
// ProcessImplementation, ProcessInterface) and never sees the module's own
// types. Each side binds its own copy of the platform code: the library
// exports nothing but the three entry points.

#include "platform/IsoString.h"
#include "platform/PixelTraitsLUT.h"
#include "platform/String.h"

#include <cstdint>

namespace pcl
{

class MetaModule;

// The host API version of this platform, and the oldest one a module accepts.
constexpr uint32_t HostApiVersion = 0x183;
constexpr uint32_t MinimumHostApiVersion = 0x183;

// A host function, as the resolver returns it: cast to its own type below.
using HostFunction = void ( * )();

// Resolves a host function by name; null when the host has none by that name.
using HostFunctionResolver = HostFunction ( * )( const char* name );

// "Global/GetPixelTraitsLUT": the host's 8 and 16-bit sample conversion
// tables, which live as long as the host and are only read.
constexpr const char* GetPixelTraitsLUTName = "Global/GetPixelTraitsLUT";
using GetPixelTraitsLUTFunction = const PixelTraitsLUT* ( * )();

// "Module/Install": hands the initialised module object to the host, which
// then reads the definitions of its processes, parameters and interfaces.
// The module object and its children live as long as the library.
constexpr const char* InstallModuleName = "Module/Install";
using InstallModuleFunction = void ( * )( MetaModule* module );

// The module's metadata, as identification reports it.
struct ModuleIdentity
{
   IsoString versionSignature;  // "PIXINSIGHT_MODULE_VERSION_1.1.0.0.eng"
   IsoString name;
   String description;
   String company;
   String author;
   String copyright;
   String tradeMarks;
   String originalFileName;
   int releaseYear = 0;
   int releaseMonth = 0;
   int releaseDay = 0;
};

} // namespace pcl

extern "C"
{
   int32_t InstallPixInsightModule( int32_t mode );
   void IdentifyPixInsightModule( pcl::ModuleIdentity* identity );
   void InitializePixInsightModule( pcl::HostFunctionResolver resolver, uint32_t apiVersion );
}

namespace pcl
{
using InstallPixInsightModuleFunction = decltype( &InstallPixInsightModule );
using IdentifyPixInsightModuleFunction = decltype( &IdentifyPixInsightModule );
using InitializePixInsightModuleFunction = decltype( &InitializePixInsightModule );
} // namespace pcl
