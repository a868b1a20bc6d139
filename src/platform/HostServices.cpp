#include "platform/HostServices.h"

#include "platform/Error.h"

#include <string>

namespace pcl
{

namespace
{

HostServices s_services;
bool s_resolved = false;

template <typename Function>
void Resolve( HostFunctionResolver resolver, const char* name, Function& function )
{
   function = ResolveHostFunction<Function>( resolver, name );
}

} // namespace

const HostServices& Host()
{
   if ( !s_resolved )
      throw Error( "The host's services are not available: the module has not been initialized." );
   return s_services;
}

void SetHostServices( const HostServices& services )
{
   s_services = services;
   s_resolved = true;
}

HostServices ResolveHostServices( HostFunctionResolver resolver )
{
   HostServices services;
   Resolve( resolver, ViewIsPreviewName, services.viewIsPreview );
   Resolve( resolver, ViewImageName, services.viewImage );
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
   Resolve( resolver, MessageBoxExecuteName, services.messageBoxExecute );
   Resolve( resolver, ReportErrorName, services.reportError );
   Resolve( resolver, GraphicsSetCompositionOperatorName, services.graphicsSetCompositionOperator );
   Resolve( resolver, GraphicsEnableAntialiasingName, services.graphicsEnableAntialiasing );
   Resolve( resolver, GraphicsSetPenName, services.graphicsSetPen );
   Resolve( resolver, GraphicsSetBrushName, services.graphicsSetBrush );
   Resolve( resolver, GraphicsDrawEllipseName, services.graphicsDrawEllipse );
   Resolve( resolver, InstanceLaunchOnName, services.instanceLaunchOn );
   return services;
}

} // namespace pcl
