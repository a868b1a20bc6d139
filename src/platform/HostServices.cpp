/*
 * Keeps the module's one table of host function pointers and gates access to it.
 * ResolveHostServices looks up each host function by name through the host's resolver and returns
 * a filled table without storing it; SetHostServices installs a table; Host hands out the
 * installed table. The calls must come in that order: until SetHostServices has run, Host throws
 * instead of returning an empty table.
 */
#include "platform/HostServices.h"

#include "platform/Error.h"

#include <string>

namespace pcl
{

namespace
{

// The installed table, shared by every caller of Host; it stays default-constructed until
// SetHostServices copies a table into it.
HostServices s_services;
// Set only by SetHostServices and never cleared, so once a table is installed Host stops throwing
// for the life of the library.
bool s_resolved = false;

// Function is deduced from the field passed in, so each name is looked up as that field's own
// pointer type, and callers write no cast.
template <typename Function>
void Resolve( HostFunctionResolver resolver, const char* name, Function& function )
{
   // Whatever ResolveHostFunction returns or throws for this name passes straight to the caller;
   // this helper adds no check of its own.
   function = ResolveHostFunction<Function>( resolver, name );
}

} // namespace

// The returned reference points at the file-level table itself, so a later SetHostServices changes
// what earlier references see.
const HostServices& Host()
{
   // Checking the flag, not the table's contents, means a call before initialization fails with a
   // message, instead of handing back pointers that were never set.
   if ( !s_resolved )
      throw Error( "The host's services are not available: the module has not been initialized." );
   return s_services;
}

// Calling this again replaces the whole table; entries are not merged with the previous table.
void SetHostServices( const HostServices& services )
{
   s_services = services;
   // Raised only after the copy above completes, so Host never reports a table as available before
   // it has been stored.
   s_resolved = true;
}

// Works only on a local table and never touches s_services or s_resolved, so if any lookup throws,
// the previously installed table, or the uninitialized state, stays as it was.
HostServices ResolveHostServices( HostFunctionResolver resolver )
{
   // Each field below is assigned by its own Resolve call; a field with no Resolve call here would
   // keep whatever value the HostServices default gives it.
   HostServices services;
   // The name constant and the field must name the same host function: the field's type alone
   // decides how the looked-up pointer is cast.
   Resolve( resolver, ViewIsPreviewName, services.viewIsPreview );
   Resolve( resolver, ViewImageName, services.viewImage );
   Resolve( resolver, ViewGetSizeName, services.viewGetSize );
   Resolve( resolver, ViewWindowName, services.viewWindow );
   Resolve( resolver, ViewLockName, services.viewLock );
   Resolve( resolver, ViewUnlockName, services.viewUnlock );
   Resolve( resolver, WindowMainViewName, services.windowMainView );
   Resolve( resolver, WindowMaskName, services.windowMask );
   Resolve( resolver, WindowIsMaskEnabledName, services.windowIsMaskEnabled );
   Resolve( resolver, WindowIsMaskInvertedName, services.windowIsMaskInverted );
   Resolve( resolver, ConsoleEnableAbortName, services.consoleEnableAbort );
   Resolve( resolver, ConsoleDisableAbortName, services.consoleDisableAbort );
   Resolve( resolver, StatusReportName, services.statusReport );
   Resolve( resolver, ViewAddToDynamicTargetsName, services.viewAddToDynamicTargets );
   Resolve( resolver, ViewRemoveFromDynamicTargetsName, services.viewRemoveFromDynamicTargets );
   Resolve( resolver, WindowActiveName, services.windowActive );
   Resolve( resolver, WindowCurrentViewName, services.windowCurrentView );
   Resolve( resolver, WindowSelectViewName, services.windowSelectView );
   Resolve( resolver, WindowBringToFrontName, services.windowBringToFront );
   Resolve( resolver, WindowRegenerateImageRectName, services.windowRegenerateImageRect );
   Resolve( resolver, WindowUpdateImageRectName, services.windowUpdateImageRect );
   Resolve( resolver, WindowRegenerateViewportName, services.windowRegenerateViewport );
   Resolve( resolver, WindowDisplayPixelRatioName, services.windowDisplayPixelRatio );
   Resolve( resolver, WindowImageToViewportName, services.windowImageToViewport );
   Resolve( resolver, WindowImageScalarToViewportName, services.windowImageScalarToViewport );
   Resolve( resolver, WindowViewportScalarToImageName, services.windowViewportScalarToImage );
   Resolve( resolver, InterfaceBroadcastImageUpdatedName, services.interfaceBroadcastImageUpdated );
   Resolve( resolver, InterfaceCancelName, services.interfaceCancel );
   Resolve( resolver, InterfaceWindowName, services.interfaceWindow );
   Resolve( resolver, ControlSetWindowTitleName, services.controlSetWindowTitle );
   Resolve( resolver, ControlCreateName, services.controlCreate );
   Resolve( resolver, ControlDestroyName, services.controlDestroy );
   Resolve( resolver, ControlSetObjectIdName, services.controlSetObjectId );
   Resolve( resolver, ControlSetToolTipName, services.controlSetToolTip );
   Resolve( resolver, ControlSetSizerName, services.controlSetSizer );
   Resolve( resolver, ControlEnsureLayoutUpdatedName, services.controlEnsureLayoutUpdated );
   Resolve( resolver, ControlAdjustToContentsName, services.controlAdjustToContents );
   Resolve( resolver, ControlUpdateName, services.controlUpdate );
   Resolve( resolver, ControlSetFixedSizeName, services.controlSetFixedSize );
   Resolve( resolver, ControlSizeName, services.controlSize );
   Resolve( resolver, ControlEnableName, services.controlEnable );
   Resolve( resolver, ControlDisplayPixelRatioName, services.controlDisplayPixelRatio );
   Resolve( resolver, FontWidthName, services.fontWidth );
   Resolve( resolver, ControlOnPaintName, services.controlOnPaint );
   Resolve( resolver, ControlOnMousePressName, services.controlOnMousePress );
   Resolve( resolver, LabelSetTextName, services.labelSetText );
   Resolve( resolver, LabelSetTextAlignmentName, services.labelSetTextAlignment );
   Resolve( resolver, NumericControlSetLabelTextName, services.numericControlSetLabelText );
   Resolve( resolver, NumericControlSetLabelWidthName, services.numericControlSetLabelWidth );
   Resolve( resolver, NumericControlSetEditWidthName, services.numericControlSetEditWidth );
   Resolve( resolver, NumericControlSetSliderMinWidthName, services.numericControlSetSliderMinWidth );
   Resolve( resolver, NumericControlSetSliderRangeName, services.numericControlSetSliderRange );
   Resolve( resolver, NumericControlSetValueRangeName, services.numericControlSetValueRange );
   Resolve( resolver, NumericControlSetPrecisionName, services.numericControlSetPrecision );
   Resolve( resolver, NumericControlSetValueName, services.numericControlSetValue );
   Resolve( resolver, NumericControlOnValueUpdatedName, services.numericControlOnValueUpdated );
   Resolve( resolver, ToolButtonSetIconName, services.toolButtonSetIcon );
   Resolve( resolver, ToolButtonOnClickName, services.toolButtonOnClick );
   Resolve( resolver, SizerCreateName, services.sizerCreate );
   Resolve( resolver, SizerDestroyName, services.sizerDestroy );
   Resolve( resolver, SizerDisplayPixelRatioName, services.sizerDisplayPixelRatio );
   Resolve( resolver, SizerSetSpacingName, services.sizerSetSpacing );
   Resolve( resolver, SizerSetMarginName, services.sizerSetMargin );
   Resolve( resolver, SizerAddStretchName, services.sizerAddStretch );
   Resolve( resolver, SizerAddControlName, services.sizerAddControl );
   Resolve( resolver, SizerAddSizerName, services.sizerAddSizer );
   Resolve( resolver, BitmapCreateName, services.bitmapCreate );
   Resolve( resolver, BitmapFromResourceName, services.bitmapFromResource );
   Resolve( resolver, BitmapDestroyName, services.bitmapDestroy );
   Resolve( resolver, BitmapPixelsName, services.bitmapPixels );
   Resolve( resolver, MessageBoxExecuteName, services.messageBoxExecute );
   Resolve( resolver, ReportErrorName, services.reportError );
   Resolve( resolver, GraphicsSetCompositionOperatorName, services.graphicsSetCompositionOperator );
   Resolve( resolver, GraphicsEnableAntialiasingName, services.graphicsEnableAntialiasing );
   Resolve( resolver, GraphicsSetPenName, services.graphicsSetPen );
   Resolve( resolver, GraphicsSetBrushName, services.graphicsSetBrush );
   Resolve( resolver, GraphicsDrawEllipseName, services.graphicsDrawEllipse );
   Resolve( resolver, GraphicsBeginName, services.graphicsBegin );
   Resolve( resolver, GraphicsEndName, services.graphicsEnd );
   Resolve( resolver, GraphicsEnableSmoothInterpolationName, services.graphicsEnableSmoothInterpolation );
   Resolve( resolver, GraphicsDrawScaledBitmapName, services.graphicsDrawScaledBitmap );
   Resolve( resolver, InstanceLaunchOnName, services.instanceLaunchOn );
   // The caller still has to pass this table to SetHostServices before Host will return it.
   return services;
}

} // namespace pcl
