/*
 * A table of host function pointers, all null until filled. ResolveHostFunction looks up one
 * function by name through the host's resolver and throws Error when the host lacks it.
 * ResolveHostServices fills a whole table this way. SetHostServices installs the filled table, and
 * Host() returns the installed table to wrappers such as Label and NumericControl. Host() throws
 * before any table has been installed, so the table must be resolved and set before any wrapper
 * calls through it.
 */
#pragma once

#include "platform/Error.h"
#include "platform/HostApi.h"

#include <string>

namespace pcl
{

// The host functions the platform calls on behalf of the module, resolved by
// name when the module is initialised.
struct HostServices
{
   // Every member starts null. Only ResolveHostServices fills them, so a default-constructed table
   // is never usable.
   ViewIsPreviewFunction viewIsPreview = nullptr;
   ViewImageFunction viewImage = nullptr;
   ViewGetSizeFunction viewGetSize = nullptr;
   ViewWindowFunction viewWindow = nullptr;
   ViewLockFunction viewLock = nullptr;
   // viewLock and viewUnlock share one signature, so only the name passed to the resolver tells
   // them apart.
   ViewLockFunction viewUnlock = nullptr;
   WindowMainViewFunction windowMainView = nullptr;
   WindowMaskFunction windowMask = nullptr;
   WindowFlagFunction windowIsMaskEnabled = nullptr;
   WindowFlagFunction windowIsMaskInverted = nullptr;
   ConsoleAbortFunction consoleEnableAbort = nullptr;
   ConsoleAbortFunction consoleDisableAbort = nullptr;
   StatusReportFunction statusReport = nullptr;

   ViewDynamicTargetFunction viewAddToDynamicTargets = nullptr;
   ViewDynamicTargetFunction viewRemoveFromDynamicTargets = nullptr;
   WindowActiveFunction windowActive = nullptr;
   WindowCurrentViewFunction windowCurrentView = nullptr;
   WindowSelectViewFunction windowSelectView = nullptr;
   WindowActionFunction windowBringToFront = nullptr;
   WindowImageRectFunction windowRegenerateImageRect = nullptr;
   // Regenerate and Update share a signature. ImageWindow uses Regenerate when the pixels changed
   // and Update when only what is drawn over them changed.
   WindowImageRectFunction windowUpdateImageRect = nullptr;
   WindowActionFunction windowRegenerateViewport = nullptr;
   WindowRealFunction windowDisplayPixelRatio = nullptr;
   WindowPointConversionFunction windowImageToViewport = nullptr;
   // The two conversions share a type and differ only by direction: image length to viewport
   // length, and the reverse.
   WindowScalarConversionFunction windowImageScalarToViewport = nullptr;
   WindowScalarConversionFunction windowViewportScalarToImage = nullptr;
   InterfaceBroadcastFunction interfaceBroadcastImageUpdated = nullptr;
   InterfaceCancelFunction interfaceCancel = nullptr;
   InterfaceWindowFunction interfaceWindow = nullptr;
   ControlSetTextFunction controlSetWindowTitle = nullptr;
   ControlCreateFunction controlCreate = nullptr;
   ControlActionFunction controlDestroy = nullptr;
   ControlSetTextFunction controlSetObjectId = nullptr;
   ControlSetTextFunction controlSetToolTip = nullptr;
   ControlSetSizerFunction controlSetSizer = nullptr;
   ControlActionFunction controlEnsureLayoutUpdated = nullptr;
   ControlActionFunction controlAdjustToContents = nullptr;
   ControlActionFunction controlUpdate = nullptr;
   ControlSetSizeFunction controlSetFixedSize = nullptr;
   ControlSizeFunction controlSize = nullptr;
   ControlSetFlagFunction controlEnable = nullptr;
   ControlRealFunction controlDisplayPixelRatio = nullptr;
   FontWidthFunction fontWidth = nullptr;
   // The On... members register callbacks with the host rather than acting at once.
   ControlOnPaintFunction controlOnPaint = nullptr;
   ControlOnMousePressFunction controlOnMousePress = nullptr;
   ControlSetTextFunction labelSetText = nullptr;
   ControlSetIntegerFunction labelSetTextAlignment = nullptr;
   ControlSetTextFunction numericControlSetLabelText = nullptr;
   ControlSetIntegerFunction numericControlSetLabelWidth = nullptr;
   ControlSetIntegerFunction numericControlSetEditWidth = nullptr;
   ControlSetIntegerFunction numericControlSetSliderMinWidth = nullptr;
   ControlSetIntegerRangeFunction numericControlSetSliderRange = nullptr;
   ControlSetRealRangeFunction numericControlSetValueRange = nullptr;
   ControlSetIntegerFunction numericControlSetPrecision = nullptr;
   ControlSetRealFunction numericControlSetValue = nullptr;
   // NumericControl::OnValueUpdated passes this member a captureless callback and its own address
   // as the context. The host gives that context back on each value change.
   NumericControlOnValueUpdatedFunction numericControlOnValueUpdated = nullptr;
   ToolButtonSetIconFunction toolButtonSetIcon = nullptr;
   ToolButtonOnClickFunction toolButtonOnClick = nullptr;
   SizerCreateFunction sizerCreate = nullptr;
   SizerActionFunction sizerDestroy = nullptr;
   SizerRealFunction sizerDisplayPixelRatio = nullptr;
   SizerSetIntegerFunction sizerSetSpacing = nullptr;
   SizerSetIntegerFunction sizerSetMargin = nullptr;
   SizerSetIntegerFunction sizerAddStretch = nullptr;
   SizerAddControlFunction sizerAddControl = nullptr;
   SizerAddSizerFunction sizerAddSizer = nullptr;
   BitmapCreateFunction bitmapCreate = nullptr;
   BitmapFromResourceFunction bitmapFromResource = nullptr;
   BitmapDestroyFunction bitmapDestroy = nullptr;
   BitmapPixelsFunction bitmapPixels = nullptr;
   MessageBoxExecuteFunction messageBoxExecute = nullptr;
   ReportErrorFunction reportError = nullptr;
   GraphicsSetIntegerFunction graphicsSetCompositionOperator = nullptr;
   GraphicsSetFlagFunction graphicsEnableAntialiasing = nullptr;
   GraphicsSetPenFunction graphicsSetPen = nullptr;
   GraphicsSetBrushFunction graphicsSetBrush = nullptr;
   GraphicsDrawRectFunction graphicsDrawEllipse = nullptr;
   GraphicsBeginFunction graphicsBegin = nullptr;
   GraphicsEndFunction graphicsEnd = nullptr;
   GraphicsSetFlagFunction graphicsEnableSmoothInterpolation = nullptr;
   GraphicsDrawBitmapFunction graphicsDrawScaledBitmap = nullptr;
   // This is the last member. Keep new members in step with the name lookups in
   // ResolveHostServices.
   InstanceLaunchOnFunction instanceLaunchOn = nullptr;
};

// Resolves one host function by name and casts it to its type; throws
// pcl::Error naming a function the host lacks.
template <typename Function>
Function ResolveHostFunction( HostFunctionResolver resolver, const char* name )
{
   // The resolver answers null for a name the host does not export. That null is the only failure
   // this function detects.
   HostFunction function = resolver( name );
   if ( function == nullptr )
      throw Error( std::string( "InitializePixInsightModule: the host does not provide the function \"" ) + name
                   + "\"." );
   // The cast does not check the signature. The type given as Function must match what the host
   // exports under that name.
   return reinterpret_cast<Function>( function );
}

// The resolved host functions. Throws pcl::Error before initialisation.
const HostServices& Host();

// Replaces the resolved host functions (module initialisation).
void SetHostServices( const HostServices& services );

// Resolves every host service by name; throws pcl::Error naming the first
// function the host lacks, before anything is replaced.
HostServices ResolveHostServices( HostFunctionResolver resolver );

} // namespace pcl
