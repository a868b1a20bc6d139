/*
 * Provides a scripted host for interface tests. It fills a HostServices table with lambdas that
 * act on test windows, views and controls, and records each request from the code under test as a
 * line of text in requests. The constructor makes itself the current host and remembers the
 * previous one, which the destructor restores, so hosts nest. Every service reaches its state
 * through Current(), so a host must exist before any service runs. Countdown fields make a chosen
 * host call throw. Enter, Click and Paint drive controls through the callbacks the code under test
 * registered, as a person would.
 */
#include "support/InteractiveTestHost.h"

#include "platform/Control.h"
#include "platform/Error.h"
#include "platform/HostServices.h"
#include "support/TestHost.h"
#include "support/UncountedAllocations.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

namespace test
{

namespace
{

// Null until a host is constructed, and the previous host again once the innermost one is
// destroyed.
InteractiveTestHost* s_current = nullptr;

// Every view handed to the services is taken to be a TestView.
TestView& AsView( pcl::HostView* view )
{
   return *static_cast<TestView*>( view );
}

TestWindow& AsWindow( pcl::HostWindow* window )
{
   return *static_cast<TestWindow*>( window );
}

void Record( const std::string& request )
{
   InteractiveTestHost::Current().requests.push_back( request );
}

// Regenerate and update requests are recorded only while the current host's recordRedraws is set.
bool RecordingRedraws()
{
   return InteractiveTestHost::Current().recordRedraws;
}

std::string RectText( double x0, double y0, double x1, double y1 )
{
   std::ostringstream text;
   text << x0 << ' ' << y0 << ' ' << x1 << ' ' << y1;
   return text.str();
}

// Whether a countdown of calls that succeed has reached the call that fails.
bool CallFails( int& callsBeforeFailure )
{
   // With a counter of 2, the first two calls see 2 and 1 and succeed, and the third sees 0 and
   // fails. The counter is then -1, so later calls succeed. A negative counter never fails and is
   // not decremented.
   return callsBeforeFailure >= 0 && callsBeforeFailure-- == 0;
}

// The record of the dynamic targets is the test host's own bookkeeping: a
// host's list of targets gives room for a view back without allocating.
void AddToDynamicTargets( pcl::HostView* view )
{
   // The failure is checked before anything changes, so a failed add leaves both the targets and
   // the requests untouched.
   if ( CallFails( InteractiveTestHost::Current().targetAddsBeforeFailure ) )
      throw pcl::Error( "The host failed to make the view a dynamic target." );
   const UncountedAllocations bookkeeping;
   auto& targets = InteractiveTestHost::Current().dynamicTargets;
   // A view already in the list is not added twice, but the request is still recorded.
   if ( std::find( targets.begin(), targets.end(), view ) == targets.end() )
      targets.push_back( view );
   Record( "add-target " + AsView( view ).id );
}

void RemoveFromDynamicTargets( pcl::HostView* view )
{
   if ( CallFails( InteractiveTestHost::Current().targetRemovalsBeforeFailure ) )
      throw pcl::Error( "The host failed to release the view from the dynamic targets." );
   const UncountedAllocations bookkeeping;
   auto& targets = InteractiveTestHost::Current().dynamicTargets;
   // Removes every occurrence of the view. A view that was absent still gets a recorded request.
   targets.erase( std::remove( targets.begin(), targets.end(), view ), targets.end() );
   Record( "remove-target " + AsView( view ).id );
}

pcl::HostServices TestServices()
{
   pcl::HostServices s;
   s.viewIsPreview = []( pcl::HostView* v ) { return AsView( v ).isPreview; };
   s.viewImage = []( pcl::HostView* v ) {
      if ( CallFails( InteractiveTestHost::Current().imageReadsBeforeFailure ) )
         throw pcl::Error( "The host failed to read the image." );
      return AsView( v ).image.ImagePtr();
   };
   s.viewGetSize = []( pcl::HostView* v, int* width, int* height ) {
      if ( CallFails( InteractiveTestHost::Current().sizeReadsBeforeFailure ) )
         throw pcl::Error( "The host failed to read the image's size." );
      *width = AsView( v ).image->Width();
      *height = AsView( v ).image->Height();
   };
   s.viewWindow = []( pcl::HostView* v ) -> pcl::HostWindow* { return AsView( v ).window; };
   // Locking has no effect in the test host.
   s.viewLock = []( pcl::HostView* ) {};
   s.viewUnlock = []( pcl::HostView* ) {};
   s.windowMainView = []( pcl::HostWindow* w ) -> pcl::HostView* { return &AsWindow( w ).mainView; };
   s.windowMask = []( pcl::HostWindow* w ) -> pcl::HostWindow* { return AsWindow( w ).mask; };
   s.windowIsMaskEnabled = []( pcl::HostWindow* w ) { return AsWindow( w ).maskEnabled; };
   s.windowIsMaskInverted = []( pcl::HostWindow* w ) { return AsWindow( w ).maskInverted; };
   s.consoleEnableAbort = [] {};
   s.consoleDisableAbort = [] {};
   // Always returns false from status reports.
   s.statusReport = []( pcl::StatusEvent, const char*, std::size_t, std::size_t ) { return false; };
   s.viewAddToDynamicTargets = AddToDynamicTargets;
   s.viewRemoveFromDynamicTargets = RemoveFromDynamicTargets;
   s.windowActive = []() -> pcl::HostWindow* { return InteractiveTestHost::Current().activeWindow; };
   // The current view is always the main view; previews are never selected.
   s.windowCurrentView = []( pcl::HostWindow* w ) -> pcl::HostView* { return &AsWindow( w ).mainView; };
   s.windowSelectView = []( pcl::HostWindow*, pcl::HostView* ) {};
   s.windowBringToFront = []( pcl::HostWindow* ) {};
   s.windowRegenerateImageRect = []( pcl::HostWindow* w, double x0, double y0, double x1, double y1 ) {
      if ( RecordingRedraws() )
         Record( "regenerate " + AsWindow( w ).mainView.id + ' ' + RectText( x0, y0, x1, y1 ) );
   };
   s.windowUpdateImageRect = []( pcl::HostWindow* w, double x0, double y0, double x1, double y1 ) {
      if ( RecordingRedraws() )
         Record( "update " + AsWindow( w ).mainView.id + ' ' + RectText( x0, y0, x1, y1 ) );
   };
   s.windowRegenerateViewport = []( pcl::HostWindow* w ) { Record( "regenerate-viewport " + AsWindow( w ).mainView.id ); };
   s.windowDisplayPixelRatio = []( pcl::HostWindow* ) { return 1.0; };
   // Zoom scales coordinates with no offset: zoom 2 maps (3, 4) to (6, 8), and the scalar
   // conversions multiply or divide by the same factor.
   s.windowImageToViewport = []( pcl::HostWindow* w, double* x, double* y ) {
      *x *= AsWindow( w ).zoom;
      *y *= AsWindow( w ).zoom;
   };
   s.windowImageScalarToViewport = []( pcl::HostWindow* w, double length ) { return length * AsWindow( w ).zoom; };
   s.windowViewportScalarToImage = []( pcl::HostWindow* w, double length ) { return length / AsWindow( w ).zoom; };
   s.interfaceBroadcastImageUpdated = []( pcl::HostView* v ) { Record( "broadcast " + AsView( v ).id ); };
   s.interfaceCancel = []( pcl::ProcessInterface* ) { Record( "cancel" ); };
   s.interfaceWindow = []( const pcl::ProcessInterface* ) -> pcl::HostControl* {
      return InteractiveTestHost::InterfaceWindow();
   };
   s.controlSetWindowTitle = []( pcl::HostControl*, const char* text ) { Record( std::string( "title " ) + text ); };
   // Answers are taken front first. Once they run out, the escape button is returned. Only the
   // text and the escape button are used from the arguments.
   s.messageBoxExecute = []( const char* text, const char*, int, int, int, int, int, int escapeButton ) {
      Record( std::string( "message " ) + text );
      auto& answers = InteractiveTestHost::Current().answers;
      if ( answers.empty() )
         return escapeButton;
      const int answer = int( answers.front() );
      answers.pop_front();
      return answer;
   };
   s.reportError = []( const char* message ) { Record( std::string( "error " ) + message ); };
   s.graphicsSetCompositionOperator = []( pcl::HostGraphics*, int op ) { Record( "composition " + std::to_string( op ) ); };
   s.graphicsEnableAntialiasing = []( pcl::HostGraphics*, bool on ) { Record( on ? "antialiasing on" : "antialiasing off" ); };
   s.graphicsSetPen = []( pcl::HostGraphics*, uint32_t color, float width, int style, int cap, int join ) {
      std::ostringstream text;
      // The colour is written in hex, and the stream is switched back to decimal for the remaining
      // fields.
      text << "pen " << std::hex << color << std::dec << ' ' << width << ' ' << style << ' ' << cap << ' ' << join;
      Record( text.str() );
   };
   s.graphicsSetBrush = []( pcl::HostGraphics*, uint32_t, int style ) { Record( "brush " + std::to_string( style ) ); };
   // The launch hook, if set, decides the result; otherwise the instance runs on the window's main
   // view.
   s.instanceLaunchOn = []( pcl::ProcessImplementation* instance, pcl::HostWindow* w ) {
      Record( "launch " + AsWindow( w ).mainView.id );
      InteractiveTestHost& host = InteractiveTestHost::Current();
      if ( host.launch )
         return host.launch( *instance, AsWindow( w ) );
      pcl::View view( &AsWindow( w ).mainView );
      return instance->ExecuteOn( view );
   };
   s.graphicsDrawEllipse = []( pcl::HostGraphics*, double x0, double y0, double x1, double y1 ) {
      Record( "ellipse " + RectText( x0, y0, x1, y1 ) );
   };
   AddControlServices( s );
   return s;
}

// A control a person works must be enabled.
TestControl& Workable( const pcl::Control& control )
{
   // A disabled control makes the interaction throw instead of reaching its callbacks.
   TestControl& c = InteractiveTestHost::ControlOf( control );
   if ( !c.enabled )
      throw std::logic_error( "the control " + c.objectId + " is disabled" );
   return c;
}

} // namespace

// The previous host is saved before s_current is overwritten.
InteractiveTestHost::InteractiveTestHost() : m_previous( s_current )
{
   InstallConversionTables();
   s_current = this;
   // The interface window is a single static shared by every host, so each new host resets it to a
   // fresh control.
   pcl::SetHostServices( TestServices() );
   *InterfaceWindow() = TestControl();
}

InteractiveTestHost::~InteractiveTestHost()
{
   // Restores the previous host, so hosts must be destroyed in the reverse order of their
   // construction.
   s_current = m_previous;
}

TestControl* InteractiveTestHost::InterfaceWindow()
{
   // One control serves the whole program, whichever host is current.
   static TestControl window;
   return &window;
}

TestControl& InteractiveTestHost::ControlOf( const pcl::Control& control )
{
   // Every control handle is taken to be a TestControl.
   return *static_cast<TestControl*>( control.Handle() );
}

void InteractiveTestHost::Enter( const pcl::Control& numericControl, double value )
{
   TestControl& c = Workable( numericControl );
   // The value is stored before the callback, so a handler that reads the control sees the new
   // value.
   c.value = value;
   c.onValueUpdated( c.valueContext, &c, value );
}

void InteractiveTestHost::Click( const pcl::Control& control, int button )
{
   TestControl& c = Workable( control );
   // onClick takes precedence. Otherwise the press lands at the control's centre, so a 100 by 40
   // control is pressed at (50, 20), and the button number is passed again as an unsigned value.
   if ( c.onClick != nullptr )
      c.onClick( c.clickContext, &c, false );
   else if ( c.onMousePress != nullptr )
      c.onMousePress( c.mousePressContext, &c, c.width / 2, c.height / 2, button, unsigned( button ), 0 );
   else
      throw std::logic_error( "the control " + c.objectId + " hears no clicks" );
}

const TestBitmap& InteractiveTestHost::Paint( const pcl::Control& control )
{
   TestControl& c = ControlOf( control );
   // drawn is cleared first, so only bitmaps drawn by this paint count, and the last one drawn is
   // returned.
   drawn.clear();
   c.onPaint( c.paintContext, &c, 0, 0, c.width, c.height );
   if ( drawn.empty() )
      throw std::logic_error( "the control " + c.objectId + " drew no bitmap" );
   return drawn.back().bitmap;
}

InteractiveTestHost& InteractiveTestHost::Current()
{
   // Dereferences s_current, so a host must exist.
   return *s_current;
}

TestWindow& InteractiveTestHost::OpenWindow( const std::string& id, pcl::ImageVariant image )
{
   // Windows are held by unique_ptr, so their addresses and the main view's back-pointer stay
   // valid as m_windows grows. Opening a window also makes it the active one.
   auto window = std::make_unique<TestWindow>();
   window->mainView.window = window.get();
   window->mainView.image = std::move( image );
   window->mainView.id = id;
   m_windows.push_back( std::move( window ) );
   activeWindow = m_windows.back().get();
   return *m_windows.back();
}

TestView& InteractiveTestHost::AddPreview( TestWindow& window, const std::string& id )
{
   auto preview = std::make_unique<TestView>();
   preview->window = &window;
   preview->isPreview = true;
   // The preview gets the main view's image as it is at the time of the call.
   preview->image = window.mainView.image;
   preview->id = id;
   window.previews.push_back( std::move( preview ) );
   return *window.previews.back();
}

std::vector<std::string> InteractiveTestHost::RequestsStartingWith( const std::string& prefix ) const
{
   std::vector<std::string> found;
   for ( const std::string& request : requests )
      if ( request.rfind( prefix, 0 ) == 0 )
         found.push_back( request );
   return found;
}

} // namespace test
