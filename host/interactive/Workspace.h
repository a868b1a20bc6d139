#pragma once

#include "core/ImageWindow.h"

#include "platform/ImageVariant.h"

#include <memory>
#include <string>
#include <vector>

namespace pcl
{
class ProcessImplementation;
}

namespace corvane_host
{

// Follows the windows of the workspace (the GUI's main window does).
class WorkspaceObserver
{
public:
   virtual ~WorkspaceObserver() = default;
   virtual void WindowOpened( ImageWindow& window ) = 0;
   virtual void WindowClosing( ImageWindow& window ) = 0;
   virtual void WindowActivated( ImageWindow& window ) = 0;
   // The window's mask, its flags or its image changed.
   virtual void WindowChanged( ImageWindow& window ) = 0;
};

// The image windows of the interactive host, named uniquely, and the active
// one. Every change a person or a script makes to them goes through here, so
// that the host refuses what would pull the image from under an interface in
// dynamic mode or from under a running execution (pcl::Error, nothing
// changes; core/UseGate.h says what is in use) and tells the interfaces that follow masks what happened to a
// mask.
class Workspace
{
public:
   static Workspace& Instance();

   // A new window, which becomes the active one; an open name gets a new
   // image instead (see ReplaceImage).
   ImageWindow& Open( const std::string& id, pcl::ImageVariant image );
   // Refused while a view of the window is a dynamic target or a running
   // execution uses the window (UseGate::RefuseClose). The windows it masked
   // lose their mask.
   void Close( ImageWindow& window );
   void CloseAll();
   void Activate( ImageWindow& window );
   ImageWindow* ActiveWindow() const { return m_active; }

   // The window with this name; throws pcl::Error naming it when none.
   ImageWindow& Window( const std::string& id ) const;
   ImageWindow* FindWindow( const std::string& id ) const;
   const std::vector<std::unique_ptr<ImageWindow>>& Windows() const { return m_windows; }

   // Refused while the main view is a dynamic target or a running execution
   // uses the window.
   void ReplaceImage( ImageWindow& window, pcl::ImageVariant image );

   // The window's mask: set (a window of another width or height is refused),
   // removed (null), enabled or disabled, inverted or not. Refused while a
   // running execution uses the window or the new mask, and on a window with
   // a dynamic target while any execution runs.
   void SetMask( ImageWindow& window, ImageWindow* mask );
   void EnableMask( ImageWindow& window, bool enable );
   void InvertMask( ImageWindow& window, bool invert );

   // The processing history of the window's main view; refused while it is a
   // dynamic target or a running execution uses the window.
   void Undo( ImageWindow& window );
   void Redo( ImageWindow& window );

   // Executes an instance on a view (see ExecuteInstance); false when the
   // instance declined the view.
   bool Execute( pcl::ProcessImplementation& instance, View& view );
   // Executes as a person's request does: an instance that declined the view
   // is an error too.
   void Apply( pcl::ProcessImplementation& instance, View& view );

   void SetObserver( WorkspaceObserver* observer ) { m_observer = observer; }

private:
   void Changed( ImageWindow& window );

   std::vector<std::unique_ptr<ImageWindow>> m_windows;
   ImageWindow* m_active = nullptr;
   WorkspaceObserver* m_observer = nullptr;
};

} // namespace corvane_host
