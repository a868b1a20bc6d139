#pragma once

#include "platform/SampleTypeDispatch.h"

#include <memory>

namespace pcl
{

// A handle to one image of any of the seven sample types, or to none. It
// either owns its image (shared by copies of the handle) or borrows one that
// lives elsewhere.
class ImageVariant
{
public:
   ImageVariant() = default;

   // Borrows an image; the caller keeps it alive while the handle is used.
   explicit ImageVariant( AbstractImage* image ) : m_image( image ) {}

   // Takes ownership of an image.
   template <class P>
   static ImageVariant Owning( GenericImage<P> image )
   {
      ImageVariant v;
      v.m_owner = std::make_shared<GenericImage<P>>( std::move( image ) );
      v.m_image = v.m_owner.get();
      return v;
   }

   bool IsImage() const { return m_image != nullptr; }
   bool IsOwner() const { return m_owner != nullptr; }

   // The properties of the image held; a handle without an image reports
   // not complex, not floating point and 0 bits.
   bool IsComplexSample() const { return m_image != nullptr && m_image->IsComplexSample(); }
   bool IsFloatSample() const { return m_image != nullptr && m_image->IsFloatSample(); }
   int BitsPerSample() const { return m_image != nullptr ? m_image->BitsPerSample() : 0; }

   AbstractImage* ImagePtr() const { return m_image; }
   AbstractImage& operator*() const { return *m_image; }
   AbstractImage* operator->() const { return m_image; }

   // Copies every sample of every channel of another image of the same sample
   // type, with its geometry and colour space.
   void Assign( const ImageVariant& source );

   // Releases the image (and its ownership).
   void Free()
   {
      m_image = nullptr;
      m_owner.reset();
   }

private:
   AbstractImage* m_image = nullptr;
   std::shared_ptr<AbstractImage> m_owner;
};

// Calls f with the handle's image as the GenericImage of its sample type;
// false when the handle holds no image of a known type.
template <class F>
bool DispatchImage( const ImageVariant& variant, F&& f )
{
   return variant.IsImage() && DispatchImage( *variant.ImagePtr(), std::forward<F>( f ) );
}

} // namespace pcl
