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

// --- The interactive side ----------------------------------------------------
// Interfaces, their windows and controls, and the drawing on views are host
// objects too. Texts cross as UTF-8.

class ProcessInterface;
struct HostControl;   // a window or control of the host
struct HostGraphics;  // a drawing context of the host

// "View/AddToDynamicTargets" and "View/RemoveFromDynamicTargets": the views
// whose events and drawing belong to the interface in dynamic mode. Removing
// a view that is no dynamic target does nothing.
constexpr const char* ViewAddToDynamicTargetsName = "View/AddToDynamicTargets";
constexpr const char* ViewRemoveFromDynamicTargetsName = "View/RemoveFromDynamicTargets";
using ViewDynamicTargetFunction = void ( * )( HostView* view );

// "ImageWindow/ActiveWindow": the window the user works in, or null.
constexpr const char* WindowActiveName = "ImageWindow/ActiveWindow";
using WindowActiveFunction = HostWindow* ( * )();

// "ImageWindow/CurrentView": the view the window shows; "ImageWindow/SelectView"
// makes one of its views the current one; "ImageWindow/BringToFront" raises
// the window above the others and activates it.
constexpr const char* WindowCurrentViewName = "ImageWindow/CurrentView";
using WindowCurrentViewFunction = HostView* ( * )( HostWindow* window );
constexpr const char* WindowSelectViewName = "ImageWindow/SelectView";
using WindowSelectViewFunction = void ( * )( HostWindow* window, HostView* view );
constexpr const char* WindowBringToFrontName = "ImageWindow/BringToFront";
using WindowActionFunction = void ( * )( HostWindow* window );

// Redraw requests, in image coordinates: "ImageWindow/RegenerateImageRect"
// renders the rectangle's pixels anew (they changed), "ImageWindow/UpdateImageRect"
// only repaints it (the dynamic drawing over it changed), and
// "ImageWindow/RegenerateViewport" renders the whole visible part anew.
constexpr const char* WindowRegenerateImageRectName = "ImageWindow/RegenerateImageRect";
constexpr const char* WindowUpdateImageRectName = "ImageWindow/UpdateImageRect";
using WindowImageRectFunction = void ( * )( HostWindow* window, double x0, double y0, double x1, double y1 );
constexpr const char* WindowRegenerateViewportName = "ImageWindow/RegenerateViewport";

// "ImageWindow/DisplayPixelRatio": physical screen pixels per logical pixel.
constexpr const char* WindowDisplayPixelRatioName = "ImageWindow/DisplayPixelRatio";
using WindowRealFunction = double ( * )( HostWindow* window );

// "ImageWindow/ImageToViewport": converts image coordinates to the window's
// viewport coordinates in place, through its zoom and scroll;
// "ImageWindow/ImageScalarToViewport" and "ImageWindow/ViewportScalarToImage"
// convert a length.
constexpr const char* WindowImageToViewportName = "ImageWindow/ImageToViewport";
using WindowPointConversionFunction = void ( * )( HostWindow* window, double* x, double* y );
constexpr const char* WindowImageScalarToViewportName = "ImageWindow/ImageScalarToViewport";
constexpr const char* WindowViewportScalarToImageName = "ImageWindow/ViewportScalarToImage";
using WindowScalarConversionFunction = double ( * )( HostWindow* window, double length );

// "ProcessInterface/BroadcastImageUpdated": tells the host, and every
// interface that follows images, that the view's image changed.
constexpr const char* InterfaceBroadcastImageUpdatedName = "ProcessInterface/BroadcastImageUpdated";
using InterfaceBroadcastFunction = void ( * )( HostView* view );

// "ProcessInterface/Cancel": asks the host to close the interface's dynamic
// session; the host then calls the interface's ExitDynamicMode.
constexpr const char* InterfaceCancelName = "ProcessInterface/Cancel";
// "ProcessInterface/Window": the host window that shows the interface, made
// when the interface was registered.
constexpr const char* InterfaceWindowName = "ProcessInterface/Window";
using InterfaceCancelFunction = void ( * )( ProcessInterface* processInterface );
using InterfaceWindowFunction = HostControl* ( * )( const ProcessInterface* processInterface );

// "Control/SetWindowTitle": the title of the window a control is shown in.
constexpr const char* ControlSetWindowTitleName = "Control/SetWindowTitle";
using ControlSetTextFunction = void ( * )( HostControl* control, const char* text );

// "MessageBox/Execute": shows a modal message box and returns the button the
// user chose (a StdButton), or the escape button when the box was dismissed.
// Icon and buttons are the codes of MessageBox.h.
constexpr const char* MessageBoxExecuteName = "MessageBox/Execute";
using MessageBoxExecuteFunction = int ( * )( const char* text, const char* caption, int icon, int button0,
                                             int button1, int button2, int defaultButton, int escapeButton );

// "Global/ReportError": shows the user an error that left an operation of an
// interface (the platform's dispatch classified it; see ExceptionReport.h).
constexpr const char* ReportErrorName = "Global/ReportError";
using ReportErrorFunction = void ( * )( const char* message );

// Drawing on a graphics context the host lends (see VectorGraphics.h):
// "Graphics/SetCompositionOperator" (an operator code), "Graphics/EnableAntialiasing",
// "Graphics/SetPen" (colour 0xAARRGGBB, width, style, cap, join codes),
// "Graphics/SetBrush" (colour, style; 0 fills nothing) and "Graphics/DrawEllipse"
// (the ellipse inscribed in a rectangle, viewport coordinates).
constexpr const char* GraphicsSetCompositionOperatorName = "Graphics/SetCompositionOperator";
using GraphicsSetIntegerFunction = void ( * )( HostGraphics* graphics, int value );
constexpr const char* GraphicsEnableAntialiasingName = "Graphics/EnableAntialiasing";
using GraphicsSetFlagFunction = void ( * )( HostGraphics* graphics, bool enable );
constexpr const char* GraphicsSetPenName = "Graphics/SetPen";
using GraphicsSetPenFunction = void ( * )( HostGraphics* graphics, uint32_t color, float width, int style, int cap,
                                           int join );
constexpr const char* GraphicsSetBrushName = "Graphics/SetBrush";
using GraphicsSetBrushFunction = void ( * )( HostGraphics* graphics, uint32_t color, int style );
constexpr const char* GraphicsDrawEllipseName = "Graphics/DrawEllipse";
using GraphicsDrawRectFunction = void ( * )( HostGraphics* graphics, double x0, double y0, double x1, double y1 );

// "ProcessImplementation/LaunchOn": executes the very instance given (not a
// copy) on the main view of the window, synchronously, and records the
// execution in the view's processing history; the host keeps no reference to
// the instance afterwards. True when executed, false when the instance
// declined the view; refusals and errors of the execution are thrown.
class ProcessImplementation;
constexpr const char* InstanceLaunchOnName = "ProcessImplementation/LaunchOn";
using InstanceLaunchOnFunction = bool ( * )( ProcessImplementation* instance, HostWindow* window );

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
