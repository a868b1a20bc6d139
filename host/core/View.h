#pragma once

#include "core/HostHandles.h"
#include "core/ProcessingHistory.h"

#include "platform/ImageVariant.h"

#include <string>

namespace corvane_host
{

class ImageWindow;

// A view of an image window: its main view or a preview. Each view owns its
// image and its processing history, and can be locked for reading and writing
// by one holder at a time. Views are made and owned by their window.
class View : public pcl::HostView
{
public:
   View( ImageWindow& window, std::string id, bool isPreview, pcl::ImageVariant image )
      : m_window( window ), m_id( std::move( id ) ), m_isPreview( isPreview ), m_image( std::move( image ) )
   {
   }

   View( const View& ) = delete;
   View& operator=( const View& ) = delete;

   ImageWindow& Window() const { return m_window; }
   const std::string& Id() const { return m_id; }
   bool IsPreview() const { return m_isPreview; }
   bool IsMainView() const { return !m_isPreview; }

   pcl::AbstractImage& Image() const { return *m_image; }
   const pcl::ImageVariant& ImageHandle() const { return m_image; }

   // Locking a view that is locked already throws pcl::Error.
   void Lock()
   {
      ThrowIfLocked();
      m_locked = true;
   }
   void Unlock() { m_locked = false; }
   bool IsLocked() const { return m_locked; }
   void ThrowIfLocked() const;

   // A new image for the view; its processing history starts anew.
   void ReplaceImage( pcl::ImageVariant image )
   {
      m_image = std::move( image );
      m_history = ProcessingHistory();
   }

   ProcessingHistory& History() { return m_history; }
   const ProcessingHistory& History() const { return m_history; }

private:
   ImageWindow& m_window;
   std::string m_id;
   bool m_isPreview;
   pcl::ImageVariant m_image;
   bool m_locked = false;
   ProcessingHistory m_history;
};

} // namespace corvane_host
