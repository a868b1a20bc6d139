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

// "View/GetSize": the width and height of the view's image.
constexpr const char* ViewGetSizeName = "View/GetSize";
using ViewGetSizeFunction = void ( * )( HostView* view, int* width, int* height );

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

// --- Controls ------------------------------------------------------------------
// The controls of an interface window, their layout and their drawing are host
// objects too. Sizes, widths, spacings, margins and positions are physical
// pixels: logical pixels times the display pixel ratio ("Control/DisplayPixelRatio");
// the host converts them to its own units. Failures raise pcl::Error.

struct HostSizer;   // a layout of controls
struct HostBitmap;  // a picture of 32-bit ARGB pixels

// Kinds of the controls a module makes.
enum class ControlKind : int32_t
{
   Plain = 0,           // an empty area that the module paints
   Label = 1,           // a line of text
   NumericControl = 2,  // a label, an edit field and a slider for one number
   ToolButton = 3       // a flat button with an icon
};

// "Control/Create": a new control of the kind, a child of the parent control
// or, with a null parent, without one until a sizer places it. The module
// owns it: "Control/Destroy" releases it.
constexpr const char* ControlCreateName = "Control/Create";
using ControlCreateFunction = HostControl* ( * )( ControlKind kind, HostControl* parent );
constexpr const char* ControlDestroyName = "Control/Destroy";
using ControlActionFunction = void ( * )( HostControl* control );

// "Control/SetObjectId": a name by which the host finds the control (scripts,
// accessibility).
constexpr const char* ControlSetObjectIdName = "Control/SetObjectId";
// "Control/SetToolTip": the text shown when the pointer rests on the control.
constexpr const char* ControlSetToolTipName = "Control/SetToolTip";

// "Control/SetSizer": the sizer that lays out the control's children; the
// sizer's controls and sizers become the control's descendants.
constexpr const char* ControlSetSizerName = "Control/SetSizer";
using ControlSetSizerFunction = void ( * )( HostControl* control, HostSizer* sizer );
// "Control/EnsureLayoutUpdated" applies the pending layout now;
// "Control/AdjustToContents" resizes the control to what its contents need;
// "Control/Update" asks for a repaint.
constexpr const char* ControlEnsureLayoutUpdatedName = "Control/EnsureLayoutUpdated";
constexpr const char* ControlAdjustToContentsName = "Control/AdjustToContents";
constexpr const char* ControlUpdateName = "Control/Update";
// "Control/SetFixedSize": the control keeps this size.
constexpr const char* ControlSetFixedSizeName = "Control/SetFixedSize";
using ControlSetSizeFunction = void ( * )( HostControl* control, int width, int height );
// "Control/Size": the width and height of the control's client area.
constexpr const char* ControlSizeName = "Control/Size";
using ControlSizeFunction = void ( * )( HostControl* control, int* width, int* height );
// "Control/Enable": whether the user may work the control.
constexpr const char* ControlEnableName = "Control/Enable";
using ControlSetFlagFunction = void ( * )( HostControl* control, bool enable );
// "Control/DisplayPixelRatio": physical screen pixels per logical pixel where
// the control is shown.
constexpr const char* ControlDisplayPixelRatioName = "Control/DisplayPixelRatio";
using ControlRealFunction = double ( * )( HostControl* control );
// "Font/Width": the width of a text in the font of the control.
constexpr const char* FontWidthName = "Font/Width";
using FontWidthFunction = int ( * )( HostControl* control, const char* text );

// Handlers: the host calls the module's callback with the context the module
// registered and the handle of the control the event happened to (the
// sender). A handler replaces the one registered before.
// "Control/OnPaint": the control must paint the rectangle from (x0, y0) to
// (x1, y1); a graphics context on the sender ("Graphics/Begin") draws only
// during this call.
using ControlPaintCallback = void ( * )( void* context, HostControl* sender, int x0, int y0, int x1, int y1 );
constexpr const char* ControlOnPaintName = "Control/OnPaint";
using ControlOnPaintFunction = void ( * )( HostControl* control, ControlPaintCallback callback, void* context );
// "Control/OnMousePress": a mouse button went down at (x, y) in the control;
// button, buttons and modifiers in the codes of ProcessInterface.h.
using ControlMousePressCallback = void ( * )( void* context, HostControl* sender, int x, int y, int button,
                                              unsigned buttons, unsigned modifiers );
constexpr const char* ControlOnMousePressName = "Control/OnMousePress";
using ControlOnMousePressFunction = void ( * )( HostControl* control, ControlMousePressCallback callback,
                                                void* context );

// "Label/SetText" and "Label/SetTextAlignment" (TextAlign codes of Label.h).
constexpr const char* LabelSetTextName = "Label/SetText";
constexpr const char* LabelSetTextAlignmentName = "Label/SetTextAlignment";
using ControlSetIntegerFunction = void ( * )( HostControl* control, int value );

// A numeric control: its label's text and fixed width, its edit field's
// minimum width, its slider's minimum width and range of positions, the range
// and the number of decimals of its value, and its value. A value set by the
// module is shown without calling the value handler; "NumericControl/OnValueUpdated"
// hears of the values the user enters (typed or by the slider).
constexpr const char* NumericControlSetLabelTextName = "NumericControl/SetLabelText";
constexpr const char* NumericControlSetLabelWidthName = "NumericControl/SetLabelWidth";
constexpr const char* NumericControlSetEditWidthName = "NumericControl/SetEditWidth";
constexpr const char* NumericControlSetSliderMinWidthName = "NumericControl/SetSliderMinWidth";
constexpr const char* NumericControlSetSliderRangeName = "NumericControl/SetSliderRange";
using ControlSetIntegerRangeFunction = void ( * )( HostControl* control, int minimum, int maximum );
constexpr const char* NumericControlSetValueRangeName = "NumericControl/SetValueRange";
using ControlSetRealRangeFunction = void ( * )( HostControl* control, double minimum, double maximum );
constexpr const char* NumericControlSetPrecisionName = "NumericControl/SetPrecision";
constexpr const char* NumericControlSetValueName = "NumericControl/SetValue";
using ControlSetRealFunction = void ( * )( HostControl* control, double value );
using NumericValueCallback = void ( * )( void* context, HostControl* sender, double value );
constexpr const char* NumericControlOnValueUpdatedName = "NumericControl/OnValueUpdated";
using NumericControlOnValueUpdatedFunction = void ( * )( HostControl* control, NumericValueCallback callback,
                                                         void* context );

// A tool button: its icon (copied) and its click handler with the button's
// check state.
constexpr const char* ToolButtonSetIconName = "ToolButton/SetIcon";
using ToolButtonSetIconFunction = void ( * )( HostControl* control, HostBitmap* icon );
using ButtonClickCallback = void ( * )( void* context, HostControl* sender, bool checked );
constexpr const char* ToolButtonOnClickName = "ToolButton/OnClick";
using ToolButtonOnClickFunction = void ( * )( HostControl* control, ButtonClickCallback callback, void* context );

// Sizers: "Sizer/Create" makes a vertical or horizontal one, owned by the
// module until "Sizer/Destroy"; items are added in order, each with a stretch
// factor (0: its own size). Spacing and margin are the host's own until set.
constexpr const char* SizerCreateName = "Sizer/Create";
using SizerCreateFunction = HostSizer* ( * )( bool vertical );
constexpr const char* SizerDestroyName = "Sizer/Destroy";
using SizerActionFunction = void ( * )( HostSizer* sizer );
constexpr const char* SizerDisplayPixelRatioName = "Sizer/DisplayPixelRatio";
using SizerRealFunction = double ( * )( HostSizer* sizer );
constexpr const char* SizerSetSpacingName = "Sizer/SetSpacing";
constexpr const char* SizerSetMarginName = "Sizer/SetMargin";
constexpr const char* SizerAddStretchName = "Sizer/AddStretch";
using SizerSetIntegerFunction = void ( * )( HostSizer* sizer, int value );
constexpr const char* SizerAddControlName = "Sizer/AddControl";
using SizerAddControlFunction = void ( * )( HostSizer* sizer, HostControl* control, int stretch );
constexpr const char* SizerAddSizerName = "Sizer/AddSizer";
using SizerAddSizerFunction = void ( * )( HostSizer* sizer, HostSizer* item, int stretch );

// Bitmaps: "Bitmap/Create" makes one of a width, a height and a pixel format
// (BitmapFormat codes of Bitmap.h; this host knows 32-bit ARGB only);
// "Bitmap/FromResource" one holding a picture of the host's resources, by
// path (":/icons/..."). The module owns it until "Bitmap/Destroy".
// "Bitmap/Pixels" gives its width, height and pixels, 0xAARRGGBB, row after
// row without gaps, which the module may read and write in place.
constexpr const char* BitmapCreateName = "Bitmap/Create";
using BitmapCreateFunction = HostBitmap* ( * )( int width, int height, int format );
constexpr const char* BitmapFromResourceName = "Bitmap/FromResource";
using BitmapFromResourceFunction = HostBitmap* ( * )( const char* path );
constexpr const char* BitmapDestroyName = "Bitmap/Destroy";
using BitmapDestroyFunction = void ( * )( HostBitmap* bitmap );
constexpr const char* BitmapPixelsName = "Bitmap/Pixels";
using BitmapPixelsFunction = uint32_t* ( * )( HostBitmap* bitmap, int* width, int* height );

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

// Drawing on a control, inside its paint handler: "Graphics/Begin" opens a
// context on the control (coordinates in the control's physical pixels),
// "Graphics/End" closes and releases it. "Graphics/EnableSmoothInterpolation"
// chooses between smooth and nearest-pixel scaling of bitmaps;
// "Graphics/DrawScaledBitmap" draws a whole bitmap scaled into a rectangle.
constexpr const char* GraphicsBeginName = "Graphics/Begin";
using GraphicsBeginFunction = HostGraphics* ( * )( HostControl* control );
constexpr const char* GraphicsEndName = "Graphics/End";
using GraphicsEndFunction = void ( * )( HostGraphics* graphics );
constexpr const char* GraphicsEnableSmoothInterpolationName = "Graphics/EnableSmoothInterpolation";
constexpr const char* GraphicsDrawScaledBitmapName = "Graphics/DrawScaledBitmap";
using GraphicsDrawBitmapFunction = void ( * )( HostGraphics* graphics, double x0, double y0, double x1, double y1,
                                               HostBitmap* bitmap );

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
