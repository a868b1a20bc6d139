#pragma once

namespace corvane_host
{

class ImageWindow;
class View;

// The one gate every action of a person or a script passes before it changes
// anything: whether what the action would change is in use, by a running
// execution (core/RunningExecutions.h) or by an interface in dynamic mode as
// one of its dynamic targets (core/DynamicTargets.h). Each check throws
// pcl::Error saying what is refused and why ("Cannot undo: the window 'sky'
// is in use by a running process."), and changes nothing; "what" is the
// action as that message names it.
namespace UseGate
{

// Closing the window: refused while a view of it is a dynamic target or a
// running execution uses it.
void RefuseClose( const ImageWindow& window );

// Changing the pixels of the window's main view from outside: replacing its
// image, undoing or redoing its processing history. Refused while the main
// view is a dynamic target or a running execution uses the window.
void RefuseImageChange( const ImageWindow& window, const char* what );

// Writing the window's image to a file: refused while an execution paints it
// (the file would hold a half-painted image).
void RefuseSave( const ImageWindow& window );

// A change of the window's mask, to newMask (null when the mask is removed or
// only its flags change): refused while a running execution uses the window
// or the new mask, and on a window with a dynamic target while any execution
// runs, since the interface would paint its strokes again under the new mask.
void RefuseMaskChange( const ImageWindow& window, const ImageWindow* newMask, const char* what );

// Executing a process on the view: an execution runs alone (the windows a
// running one uses are refused by name, any other while one runs), and never
// on a dynamic target.
void RefuseExecution( const View& view, const char* what );

// What an interface does on its own (painting a press, importing an
// instance, its buttons): refused while any execution runs, since both would
// paint at once.
void RefuseInterfaceWork( const char* what );

// Ending the session of the interface in dynamic mode (its Cancel, closing
// its window), which gives the images of its dynamic targets back as they
// were: refused while a running execution uses one of those windows, and
// while any execution runs.
void RefuseSessionEnd( const char* what );

} // namespace UseGate

} // namespace corvane_host
