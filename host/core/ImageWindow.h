#pragma once

#include "core/HostHandles.h"
#include "core/View.h"
#include "core/Viewport.h"
#include "core/WindowDisplay.h"

#include "platform/ImageVariant.h"

#include <memory>
#include <string>
#include <vector>

namespace corvane_host
{

// An image window of the host: it owns an image (any real sample type) shown
// by its main view, may have previews, and may use another window as its
// mask, with an enabled and an inverted flag. A mask always has the width and
// height of the window's image. Windows stay where they are made (views and
// masked windows refer to them); a mask window that closes stops being the
// mask of the windows that used it. The window shows one of its views (the
// current view) through a viewport, on a display.
class ImageWindow : public pcl::HostWindow
{
public:
   // Takes an owned image; throws pcl::Error for a handle without an image or
   // a complex image (no view yields one).
   ImageWindow( std::string id, pcl::ImageVariant image );
   ~ImageWindow();

   ImageWindow( const ImageWindow& ) = delete;
   ImageWindow& operator=( const ImageWindow& ) = delete;

   const std::string& Id() const { return m_id; }

   // The file the main view's image was last opened from or saved into;
   // empty for none.
   const std::string& FilePath() const { return m_filePath; }
   void SetFilePath( std::string path ) { m_filePath = std::move( path ); }

   View& MainView() { return *m_mainView; }
   const View& MainView() const { return *m_mainView; }
   pcl::AbstractImage& Image() const { return m_mainView->Image(); }

   // A new preview showing a copy of the image as it is now, or of a
   // rectangle of it. Throws pcl::Error for a rectangle not inside the image
   // or without pixels, and for an identifier in use.
   View& CreatePreview( std::string id );
   View& CreatePreview( std::string id, const pcl::Rect& rect );
   const std::vector<std::unique_ptr<View>>& Previews() const { return m_previews; }
   // The view with this identifier: the main view or a preview; null if none.
   View* FindView( const std::string& id );

   // The view the window shows (at first its main view), and a change of it.
   View& CurrentView() const { return *m_currentView; }
   void SelectView( View& view );

   // Gives the main view another image (its processing history starts anew;
   // previews keep theirs). A mask relation that no longer fits the new
   // geometry ends. Throws pcl::Error as the constructor does.
   void ReplaceImage( pcl::ImageVariant image );

   // Makes maskWindow this window's mask, enabled. Throws pcl::Error, changing
   // nothing, when its image differs in width or height from this window's.
   void SetMask( ImageWindow& maskWindow );
   void RemoveMask();
   ImageWindow* Mask() const { return m_mask; }

   void EnableMask( bool enable = true ) { m_maskEnabled = enable; }
   bool IsMaskEnabled() const { return m_maskEnabled; }
   void InvertMask( bool invert = true ) { m_maskInverted = invert; }
   bool IsMaskInverted() const { return m_maskInverted; }
   // The windows that use this one as their mask.
   const std::vector<ImageWindow*>& MaskedWindows() const { return m_maskedWindows; }

   corvane_host::Viewport& Viewport() { return m_viewport; }
   const corvane_host::Viewport& Viewport() const { return m_viewport; }

   // Where redraw requests go; null puts back the window's own display, which
   // does nothing.
   WindowDisplay& Display() const { return *m_display; }
   void SetDisplay( WindowDisplay* display );

private:
   void RefuseViewId( const std::string& id );

   std::string m_id;
   std::string m_filePath;
   std::unique_ptr<View> m_mainView;
   std::vector<std::unique_ptr<View>> m_previews;
   View* m_currentView = nullptr;
   corvane_host::Viewport m_viewport;
   WindowDisplay m_ownDisplay;
   WindowDisplay* m_display = &m_ownDisplay;
   ImageWindow* m_mask = nullptr;
   bool m_maskEnabled = false;
   bool m_maskInverted = false;
   std::vector<ImageWindow*> m_maskedWindows;  // the windows using this one as their mask
};

} // namespace corvane_host
