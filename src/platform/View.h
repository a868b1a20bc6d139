#pragma once

#include "platform/HostApi.h"
#include "platform/ImageVariant.h"

namespace pcl
{

class ImageWindow;

// A handle to a view of an image window in the host: its main view or one of
// its previews.
class View
{
public:
   View() = default;
   explicit View( HostView* handle ) : m_handle( handle ) {}

   // The null view: no view at all.
   static View Null() { return View(); }

   bool IsNull() const { return m_handle == nullptr; }
   HostView* Handle() const { return m_handle; }

   // Two handles are equal when they stand for the same host view.
   friend bool operator==( const View& a, const View& b ) { return a.m_handle == b.m_handle; }

   bool IsPreview() const;
   bool IsMainView() const { return !IsPreview(); }

   // The view's image, borrowed from the host.
   ImageVariant Image() const;

   ImageWindow Window() const;

   // The width and height of the view's image.
   void GetSize( int& width, int& height ) const;

   // Makes the view a dynamic target of the host (its events and drawing go
   // to the interface in dynamic mode), and withdraws that.
   void AddToDynamicTargets() const;
   void RemoveFromDynamicTargets() const;

   // Locks the view for reading and writing (throws pcl::Error when it is
   // locked already), and releases it.
   void Lock() const;
   void Unlock() const;

private:
   HostView* m_handle = nullptr;
};

// Holds a view locked for reading and writing for as long as it lives.
class AutoViewLock
{
public:
   explicit AutoViewLock( const View& view ) : m_view( view ) { m_view.Lock(); }
   ~AutoViewLock() { m_view.Unlock(); }

   AutoViewLock( const AutoViewLock& ) = delete;
   AutoViewLock& operator=( const AutoViewLock& ) = delete;

private:
   View m_view;
};

} // namespace pcl
