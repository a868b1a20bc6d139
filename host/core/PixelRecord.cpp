#include "core/PixelRecord.h"

#include "platform/Error.h"

namespace corvane_host
{

namespace
{

bool SameSampleType( const pcl::AbstractImage& a, const pcl::AbstractImage& b )
{
   return a.IsComplexSample() == b.IsComplexSample() && a.IsFloatSample() == b.IsFloatSample()
          && a.BitsPerSample() == b.BitsPerSample();
}

// Makes target share source's pixel data and geometry, keeping the target's
// status monitor (which may be reporting to the console).
template <class P>
void SharePixels( pcl::GenericImage<P>& target, const pcl::GenericImage<P>& source )
{
   const pcl::StatusMonitor status = target.Status();
   target = source;
   target.Status() = status;
}

} // namespace

PixelRecord PixelRecord::Of( const pcl::AbstractImage& image )
{
   pcl::ImageVariant pixels;
   pcl::DispatchImage( image, [&]<class P>( const pcl::GenericImage<P>& typed ) {
      pcl::GenericImage<P> copy = typed;
      copy.EnsureUnique();
      copy.Status() = pcl::StatusMonitor();
      pixels = pcl::ImageVariant::Owning( std::move( copy ) );
   } );
   if ( !pixels.IsImage() )
      throw pcl::Error( "Cannot record the pixels of an image of an unknown sample type." );
   return PixelRecord( std::move( pixels ) );
}

void PixelRecord::SwapWith( pcl::AbstractImage& image )
{
   if ( !SameSampleType( image, *m_pixels ) )
      throw pcl::Error( "Cannot restore recorded pixels into an image of another sample type." );
   pcl::DispatchImage( image, [&]<class P>( pcl::GenericImage<P>& current ) {
      auto& recorded = static_cast<pcl::GenericImage<P>&>( *m_pixels );
      const pcl::GenericImage<P> shown = current;
      SharePixels( current, recorded );
      SharePixels( recorded, shown );
   } );
}

} // namespace corvane_host
