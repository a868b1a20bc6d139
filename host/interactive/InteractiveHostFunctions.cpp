/*
 * The host's implementations of the platform's interactive calls, gathered into one table of named
 * functions that InteractiveHostFunctions hands out. Each function turns the handle the module
 * passes back into the host object it addresses, then forwards to the workspace, the dynamic
 * targets, the interface registry, the dialogs in use or the graphics context. Handles are cast
 * with static_cast, except control handles, where a dynamic_cast accepts only interface windows.
 * Null strings from the module become empty strings before they reach a dialog or a title.
 */
#include "core/HostFunctionTable.h"

#include "core/DynamicTargets.h"
#include "core/ImageWindow.h"
#include "core/UseGate.h"
#include "core/View.h"
#include "interactive/DynamicMode.h"
#include "interactive/GraphicsContext.h"
#include "interactive/InterfaceRegistry.h"
#include "interactive/UserDialogs.h"
#include "interactive/Workspace.h"

#include "platform/Error.h"

namespace corvane_host
{

namespace
{

// A handle the module passes back is the address of one of the host's own
// objects (see HostHandles.h).

View& AsView( pcl::HostView* handle )
{
   // No check is made: the handle must be the address of a host View.
   return *static_cast<View*>( handle );
}

ImageWindow& AsWindow( pcl::HostWindow* handle )
{
   return *static_cast<ImageWindow*>( handle );
}

InterfaceWindow& AsInterfaceWindow( pcl::HostControl* handle )
{
   // The handle is first seen as the host's ControlHandle, then dynamic_cast keeps only interface
   // windows; any other control gets pcl::Error, whose text names its one caller,
   // Control/SetWindowTitle.
   auto* window = dynamic_cast<InterfaceWindow*>( static_cast<ControlHandle*>( handle ) );
   if ( window == nullptr )
      throw pcl::Error( "Control/SetWindowTitle: the control is no interface window." );
   return *window;
}

GraphicsContext& AsGraphics( pcl::HostGraphics* handle )
{
   return *static_cast<GraphicsContext*>( handle );
}

void ViewAddToDynamicTargets( pcl::HostView* view )
{
   // The view is looked up again from its address for removal, so add and remove must pass the
   // same handle.
   DynamicTargets::Instance().Add( AsView( view ) );
}

void ViewRemoveFromDynamicTargets( pcl::HostView* view )
{
   DynamicTargets::Instance().Remove( AsView( view ) );
}

// The very instance given is executed, synchronously, on the window's main
// view, and recorded in its processing history; no reference is kept.
bool InstanceLaunchOn( pcl::ProcessImplementation* instance, pcl::HostWindow* window )
{
   // Workspace::Execute regenerates the window's viewport even when execution fails, and yields
   // true only for an Executed result.
   return Workspace::Instance().Execute( *instance, AsWindow( window ).MainView() );
}

pcl::HostWindow* WindowActive()
{
   return Workspace::Instance().ActiveWindow();
}

pcl::HostView* WindowCurrentView( pcl::HostWindow* window )
{
   // The address of the window's current view is handed back as the module's view handle.
   return &AsWindow( window ).CurrentView();
}

void WindowSelectView( pcl::HostWindow* window, pcl::HostView* view )
{
   AsWindow( window ).SelectView( AsView( view ) );
}

void WindowBringToFront( pcl::HostWindow* window )
{
   // Activation makes it the workspace's active window and tells the observer; raising the display
   // alone would leave the active window as it was.
   Workspace::Instance().Activate( AsWindow( window ) );
   AsWindow( window ).Display().BringToFront();
}

void WindowRegenerateImageRect( pcl::HostWindow* window, double x0, double y0, double x1, double y1 )
{
   // The module may give the corners in any order; Ordered normalises them, so (10, 20, 4, 5) is
   // passed on as (4, 5, 10, 20).
   AsWindow( window ).Display().RegenerateImageRect( pcl::DRect{ x0, y0, x1, y1 }.Ordered() );
}

void WindowUpdateImageRect( pcl::HostWindow* window, double x0, double y0, double x1, double y1 )
{
   // Normalised the same way as the regeneration above.
   AsWindow( window ).Display().UpdateImageRect( pcl::DRect{ x0, y0, x1, y1 }.Ordered() );
}

void WindowRegenerateViewport( pcl::HostWindow* window )
{
   AsWindow( window ).Display().RegenerateViewport();
}

double WindowDisplayPixelRatio( pcl::HostWindow* window )
{
   return AsWindow( window ).Display().DisplayPixelRatio();
}

void WindowImageToViewport( pcl::HostWindow* window, double* x, double* y )
{
   // The point is converted in place through the two out-parameters, which must both point to
   // valid doubles.
   const pcl::DPoint p = AsWindow( window ).Viewport().ImageToViewport( pcl::DPoint{ *x, *y } );
   *x = p.x;
   *y = p.y;
}

double WindowImageScalarToViewport( pcl::HostWindow* window, double length )
{
   return AsWindow( window ).Viewport().ImageScalarToViewport( length );
}

double WindowViewportScalarToImage( pcl::HostWindow* window, double length )
{
   return AsWindow( window ).Viewport().ViewportScalarToImage( length );
}

// The interface has asked for the redraw of what it changed in the view
// itself; what follows the image beyond that view is the mask overlay of
// the windows that use it as their mask.
void InterfaceBroadcastImageUpdated( pcl::HostView* view )
{
   // Only windows whose mask is exactly this view's window are redrawn; the changed window itself
   // is left to the interface's own request.
   const ImageWindow& changed = AsView( view ).Window();
   for ( const auto& window : Workspace::Instance().Windows() )
      if ( window->Mask() == &changed )
         window->Display().RegenerateViewport();
}

// Ending the session gives its images back as they were: the gate refuses
// it while an execution uses them.
void InterfaceCancel( pcl::ProcessInterface* processInterface )
{
   // Only the interface currently in dynamic mode can end the session; a cancel from any other
   // interface is ignored without a report.
   if ( DynamicMode::Instance().Interface() != processInterface )
      return;
   // Checked before Exit, so a refusal leaves dynamic mode untouched.
   UseGate::RefuseSessionEnd( "cancel the interface" );
   DynamicMode::Instance().Exit();
}

pcl::HostControl* InterfaceWindowOf( const pcl::ProcessInterface* processInterface )
{
   return InterfaceRegistry::Instance().WindowOf( processInterface );
}

void ControlSetWindowTitle( pcl::HostControl* control, const char* text )
{
   // A null title becomes an empty one.
   AsInterfaceWindow( control ).SetTitle( text != nullptr ? text : "" );
}

int MessageBoxExecute( const char* text, const char* caption, int icon, int button0, int button1, int button2,
                       int defaultButton, int escapeButton )
{
   MessageBoxRequest request;
   request.text = text != nullptr ? text : "";
   request.caption = caption != nullptr ? caption : "";
   // The integer codes are converted straight into the platform enums, with no range check; the
   // three buttons keep the module's order.
   request.icon = pcl::StdIcon( icon );
   request.buttons[0] = pcl::StdButton( button0 );
   request.buttons[1] = pcl::StdButton( button1 );
   request.buttons[2] = pcl::StdButton( button2 );
   request.defaultButton = pcl::StdButton( defaultButton );
   request.escapeButton = pcl::StdButton( escapeButton );
   // The chosen button goes back as its integer code; with the console dialogs this is always the
   // escape button.
   return int( UserDialogs::Current().AskMessageBox( request ) );
}

void ReportError( const char* message )
{
   // A null message is reported as an empty one.
   UserDialogs::Current().ShowError( message != nullptr ? message : "" );
}

void GraphicsSetCompositionOperator( pcl::HostGraphics* graphics, int op )
{
   AsGraphics( graphics ).SetCompositionOperator( op );
}

void GraphicsEnableAntialiasing( pcl::HostGraphics* graphics, bool enable )
{
   AsGraphics( graphics ).EnableAntialiasing( enable );
}

void GraphicsSetPen( pcl::HostGraphics* graphics, uint32_t color, float width, int style, int cap, int join )
{
   AsGraphics( graphics ).SetPen( color, width, style, cap, join );
}

void GraphicsSetBrush( pcl::HostGraphics* graphics, uint32_t color, int style )
{
   AsGraphics( graphics ).SetBrush( color, style );
}

void GraphicsDrawEllipse( pcl::HostGraphics* graphics, double x0, double y0, double x1, double y1 )
{
   AsGraphics( graphics ).DrawEllipse( x0, y0, x1, y1 );
}

// Each entry pairs a platform name with the function cast to the pointer type declared for it;
// functions of the same signature share a type, so BringToFront and RegenerateViewport are both
// WindowActionFunction, and DrawEllipse is registered as GraphicsDrawRectFunction.
const NamedHostFunction s_functions[] = {
   { pcl::ViewAddToDynamicTargetsName, AsHostFunction<pcl::ViewDynamicTargetFunction>( ViewAddToDynamicTargets ) },
   { pcl::ViewRemoveFromDynamicTargetsName,
     AsHostFunction<pcl::ViewDynamicTargetFunction>( ViewRemoveFromDynamicTargets ) },
   { pcl::WindowActiveName, AsHostFunction<pcl::WindowActiveFunction>( WindowActive ) },
   { pcl::WindowCurrentViewName, AsHostFunction<pcl::WindowCurrentViewFunction>( WindowCurrentView ) },
   { pcl::WindowSelectViewName, AsHostFunction<pcl::WindowSelectViewFunction>( WindowSelectView ) },
   { pcl::WindowBringToFrontName, AsHostFunction<pcl::WindowActionFunction>( WindowBringToFront ) },
   { pcl::WindowRegenerateImageRectName, AsHostFunction<pcl::WindowImageRectFunction>( WindowRegenerateImageRect ) },
   { pcl::WindowUpdateImageRectName, AsHostFunction<pcl::WindowImageRectFunction>( WindowUpdateImageRect ) },
   { pcl::WindowRegenerateViewportName, AsHostFunction<pcl::WindowActionFunction>( WindowRegenerateViewport ) },
   { pcl::WindowDisplayPixelRatioName, AsHostFunction<pcl::WindowRealFunction>( WindowDisplayPixelRatio ) },
   { pcl::WindowImageToViewportName, AsHostFunction<pcl::WindowPointConversionFunction>( WindowImageToViewport ) },
   { pcl::WindowImageScalarToViewportName,
     AsHostFunction<pcl::WindowScalarConversionFunction>( WindowImageScalarToViewport ) },
   { pcl::WindowViewportScalarToImageName,
     AsHostFunction<pcl::WindowScalarConversionFunction>( WindowViewportScalarToImage ) },
   { pcl::InterfaceBroadcastImageUpdatedName,
     AsHostFunction<pcl::InterfaceBroadcastFunction>( InterfaceBroadcastImageUpdated ) },
   { pcl::InterfaceCancelName, AsHostFunction<pcl::InterfaceCancelFunction>( InterfaceCancel ) },
   { pcl::InterfaceWindowName, AsHostFunction<pcl::InterfaceWindowFunction>( InterfaceWindowOf ) },
   { pcl::ControlSetWindowTitleName, AsHostFunction<pcl::ControlSetTextFunction>( ControlSetWindowTitle ) },
   { pcl::MessageBoxExecuteName, AsHostFunction<pcl::MessageBoxExecuteFunction>( MessageBoxExecute ) },
   { pcl::ReportErrorName, AsHostFunction<pcl::ReportErrorFunction>( ReportError ) },
   { pcl::GraphicsSetCompositionOperatorName,
     AsHostFunction<pcl::GraphicsSetIntegerFunction>( GraphicsSetCompositionOperator ) },
   { pcl::GraphicsEnableAntialiasingName, AsHostFunction<pcl::GraphicsSetFlagFunction>( GraphicsEnableAntialiasing ) },
   { pcl::GraphicsSetPenName, AsHostFunction<pcl::GraphicsSetPenFunction>( GraphicsSetPen ) },
   { pcl::GraphicsSetBrushName, AsHostFunction<pcl::GraphicsSetBrushFunction>( GraphicsSetBrush ) },
   { pcl::GraphicsDrawEllipseName, AsHostFunction<pcl::GraphicsDrawRectFunction>( GraphicsDrawEllipse ) },
   { pcl::InstanceLaunchOnName, AsHostFunction<pcl::InstanceLaunchOnFunction>( InstanceLaunchOn ) },
};

} // namespace

// A span over the static table, so it stays valid for the whole run.
std::span<const NamedHostFunction> InteractiveHostFunctions()
{
   return s_functions;
}

} // namespace corvane_host
