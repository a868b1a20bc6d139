#pragma once

#include "platform/HostApi.h"
#include "platform/ImageVariant.h"
#include "platform/MessageBox.h"
#include "platform/ProcessImplementation.h"
#include "platform/View.h"
#include "support/TestControls.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pcl
{
class Control;
struct HostView
{
};
struct HostWindow
{
};
} // namespace pcl

namespace test
{

struct TestWindow;

struct TestView : pcl::HostView
{
   TestWindow* window = nullptr;
   bool isPreview = false;
   pcl::ImageVariant image;
   std::string id;
};

struct TestWindow : pcl::HostWindow
{
   TestView mainView;
   std::vector<std::unique_ptr<TestView>> previews;
   TestWindow* mask = nullptr;
   bool maskEnabled = true;
   bool maskInverted = false;
   double zoom = 1;  // viewport pixels per image pixel; no scrolling
};

// An in-process host for unit tests of the interface: image windows made by
// the test, and a record of every request the module makes of the host.
// Constructing one installs it as the module's host; the last one made
// serves until it is destroyed.
class InteractiveTestHost
{
public:
   InteractiveTestHost();
   ~InteractiveTestHost();

   InteractiveTestHost( const InteractiveTestHost& ) = delete;
   InteractiveTestHost& operator=( const InteractiveTestHost& ) = delete;

   // A window showing the image (owned by the window); becomes the active one.
   TestWindow& OpenWindow( const std::string& id, pcl::ImageVariant image );
   TestView& AddPreview( TestWindow& window, const std::string& id );

   static pcl::View ViewOf( TestView& view ) { return pcl::View( &view ); }
   static pcl::View MainViewOf( TestWindow& window ) { return pcl::View( &window.mainView ); }

   // What the module asked for, in order: "add-target ID", "remove-target ID",
   // "broadcast ID", "regenerate ID x0 y0 x1 y1", "update ID x0 y0 x1 y1",
   // "regenerate-viewport ID", "title TEXT", "cancel", "message TEXT",
   // "error TEXT", and the drawing: "composition OP", "antialiasing on",
   // "pen COLOR WIDTH STYLE CAP JOIN", "brush STYLE", "ellipse x0 y0 x1 y1".
   std::vector<std::string> requests;
   // Benchmarks turn the recording of redraw requests off: formatting their
   // rectangles would cost more than the interface's own work.
   bool recordRedraws = true;
   std::vector<pcl::HostView*> dynamicTargets;
   TestWindow* activeWindow = nullptr;

   // What a launch of an instance on a window does; by default the instance
   // is executed on the window's main view.
   std::function<bool( pcl::ProcessImplementation&, TestWindow& )> launch;

   // When not negative, the number of reads of a view's image (or of its
   // size) that succeed before one fails with pcl::Error.
   int imageReadsBeforeFailure = -1;
   int sizeReadsBeforeFailure = -1;
   // Likewise the number of views added to (or removed from) the dynamic
   // targets before an addition (a removal) fails, changing nothing.
   int targetAddsBeforeFailure = -1;
   int targetRemovalsBeforeFailure = -1;

   // Answers to the next message boxes, in order; a box without an answer
   // gets its escape button.
   std::deque<pcl::StdButton> answers;

   // The requests that start with the prefix.
   std::vector<std::string> RequestsStartingWith( const std::string& prefix ) const;

   static InteractiveTestHost& Current();

   // The interface window, one for every host (the interface keeps its
   // handle); each host starts it afresh.
   static TestControl* InterfaceWindow();

   // --- Controls ---------------------------------------------------------------
   // The display pixel ratio of every control and sizer.
   double displayPixelRatio = 1;
   // Bitmaps drawn on controls, in order ("repaint ID" requests record the
   // controls asked to repaint).
   std::vector<DrawnBitmap> drawn;

   static TestControl& ControlOf( const pcl::Control& control );
   // What a person does: enters a value into a numeric control, clicks a
   // tool button or presses a mouse button on a plain control. Each throws
   // std::logic_error on a disabled control, which a person cannot work.
   void Enter( const pcl::Control& numericControl, double value );
   void Click( const pcl::Control& control, int button = 1 );
   // The host paints the control (its whole client area); the bitmap drawn.
   const TestBitmap& Paint( const pcl::Control& control );

private:
   std::vector<std::unique_ptr<TestWindow>> m_windows;
   InteractiveTestHost* m_previous;
};

} // namespace test
