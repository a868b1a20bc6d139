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

#include <cstddef>
#include <cstdint>

namespace pcl
{

class AbstractImage;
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

// Opaque handles of the host's views and image windows; only the host knows
// what they are.
struct HostView;
struct HostWindow;

// "View/IsPreview": whether the view is a preview (else a main view).
constexpr const char* ViewIsPreviewName = "View/IsPreview";
using ViewIsPreviewFunction = bool ( * )( HostView* view );

// "View/Image": the view's image, owned by the host and valid while the view
// exists.
constexpr const char* ViewImageName = "View/Image";
using ViewImageFunction = AbstractImage* ( * )( HostView* view );

// "View/Window": the image window the view belongs to.
constexpr const char* ViewWindowName = "View/Window";
using ViewWindowFunction = HostWindow* ( * )( HostView* view );

// "View/Lock" and "View/Unlock": lock the view for reading and writing, and
// release it. Locking a view that is locked already throws pcl::Error.
constexpr const char* ViewLockName = "View/Lock";
constexpr const char* ViewUnlockName = "View/Unlock";
using ViewLockFunction = void ( * )( HostView* view );

// "ImageWindow/MainView": the window's main view.
constexpr const char* WindowMainViewName = "ImageWindow/MainView";
using WindowMainViewFunction = HostView* ( * )( HostWindow* window );

// "ImageWindow/Mask": the window's mask window, or null when it has none.
constexpr const char* WindowMaskName = "ImageWindow/Mask";
using WindowMaskFunction = HostWindow* ( * )( HostWindow* window );

// "ImageWindow/IsMaskEnabled" and "ImageWindow/IsMaskInverted": the window's
// mask flags.
constexpr const char* WindowIsMaskEnabledName = "ImageWindow/IsMaskEnabled";
constexpr const char* WindowIsMaskInvertedName = "ImageWindow/IsMaskInverted";
using WindowFlagFunction = bool ( * )( HostWindow* window );

// "Console/EnableAbort" and "Console/DisableAbort": whether the user may
// abort the running process from the console.
constexpr const char* ConsoleEnableAbortName = "Console/EnableAbort";
constexpr const char* ConsoleDisableAbortName = "Console/DisableAbort";
using ConsoleAbortFunction = void ( * )();

// "Status/Report": progress of a status monitor for the user: an event (the
// monitor was initialised, updated or completed), its text, count and total.
// Returns true when the user has asked to abort while abort is enabled.
enum class StatusEvent : int32_t
{
   Initialized = 0,
   Updated = 1,
   Completed = 2
};
constexpr const char* StatusReportName = "Status/Report";
using StatusReportFunction = bool ( * )( StatusEvent event, const char* info, std::size_t count, std::size_t total );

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
