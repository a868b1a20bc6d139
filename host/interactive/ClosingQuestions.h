#pragma once

#include <functional>
#include <string>

namespace corvane_host
{

class ImageWindow;

// The questions the host asks before it closes what a person made, one path
// for the GUI's File > Close, the close button of a window's frame, Quit and
// the main window's close button, and for the script's close and quit. Every
// question comes before any change that a later answer could still want
// undone: a No or a Cancel anywhere leaves the session of the interface in
// dynamic mode with its strokes, and every window and image, as they were.
class ClosingQuestions
{
public:
   // Writes the image of the window's main view into the file a person
   // chose, as Save As does; throws pcl::Error.
   using SaveImage = std::function<void( ImageWindow& window, const std::string& path )>;

   explicit ClosingQuestions( SaveImage save ) : m_save( std::move( save ) ) {}

   // Closes the window as a person's close does: what the workspace would
   // refuse is reported first, then a changed image asks Save, Discard or
   // Cancel (Save then asks for the file). True when the window closed.
   bool CloseWindow( ImageWindow& window );

   enum class QuitAnswer
   {
      Quit,        // every question answered so that the host may end
      Stay,        // a question answered No or Cancel, or a save failed
      AfterAbort   // the running execution is being aborted: ask again once it has ended
   };

   // The questions of quitting, in order: while an execution runs, whether
   // to abort it and quit (yes aborts it, and the questions follow once it
   // has ended); then Save, Discard or Cancel for each changed image, an
   // image saved during the painting session included, since ending the
   // session leaves it changed; last, the interface in dynamic mode is asked
   // to cancel (the interface may ask about its strokes, and its yes ends
   // the session, the image given back as it was). Windows close only once
   // the host ends.
   QuitAnswer AskToQuit();

private:
   // Save, Discard or Cancel for the window's image when it changed since it
   // was opened or saved, or will have once the session ends; true unless
   // cancelled or the save failed.
   bool AskForChangedImage( ImageWindow& window );

   SaveImage m_save;
};

// Asks the interface in dynamic mode to end its session, as its Cancel does
// (the interface may ask the person first): refused with a message while an
// execution uses the session's windows or runs at all (see UseGate). True
// when no interface is in dynamic mode afterwards.
bool EndInterfaceSession();

} // namespace corvane_host
