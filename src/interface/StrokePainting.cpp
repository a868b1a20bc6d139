// Painting the dabs of a stroke on the session view's image: under the mask
// of the session's window, from the image itself (opaque brushes, and every
// dab the mask weights) or from the snapshot (translucent brushes).

#include "interface/CorvaneInterface.h"

#include "painting/DabPainter.h"
#include "painting/DirectPainter.h"
#include "platform/ImageWindow.h"

#include <algorithm>

namespace
{

// The rectangle of the dab's kernel (at least 3 × 3: a size-0 brush has a
// 3 × 3 kernel) clipped to the image.
pcl::Rect KernelRect( const pcl::AbstractImage& image, const BrushSettings& brush, const SequenceEntry& point )
{
   StrokeRecord probe;
   probe.brush.size = std::max( brush.size, 1 );
   return probe.DabRect( point ).Intersection( { 0, 0, image.Width(), image.Height() } );
}

// An unmasked dab whose source is the snapshot: the snapshot's pixels under
// the dab, read from the tiles that keep what the stroke painted over, are
// the direct painter's source.
template <class T>
void PaintDabFromSnapshot( pcl::GenericImage<T>& target, const TileCache& snapshotTiles,
                           pcl::ImageVariant& windowBuffer, const BrushSettings& brush, const SequenceEntry& point )
{
   if ( !windowBuffer.IsImage() || !dynamic_cast<pcl::GenericImage<T>*>( windowBuffer.ImagePtr() ) )
      windowBuffer = pcl::ImageVariant::Owning( pcl::GenericImage<T>() );
   auto& window = static_cast<pcl::GenericImage<T>&>( *windowBuffer );
   const pcl::Rect region = KernelRect( target, brush, point );
   if ( region.IsEmpty() )
   {
      PaintDabDirect( target, target, brush, point );  // paints nothing; counts the dab
      return;
   }
   snapshotTiles.ReadRegion( target, region, window );
   PaintDabDirect( target, DirectSource<T>{ window, region.x0, region.y0 }, brush, point );
}

} // namespace

void CorvaneInterface::KeepSnapshotUnder( const pcl::ImageVariant& image, const BrushSettings& brush,
                                          const SequenceEntry& point )
{
   snapshotTiles.Save( image, KernelRect( *image, brush, point ) );
}

bool CorvaneInterface::IsTranslucent( const BrushSettings& brush )
{
   return brush.opacity < 1.0f;
}

CorvaneInterface::SessionMask CorvaneInterface::LookUpSessionMask() const
{
   const pcl::ImageWindow window = sessionView->Window();
   SessionMask mask;
   mask.inverted = window.IsMaskInverted();
   if ( window.IsMaskEnabled() )
   {
      const pcl::ImageWindow maskWindow = window.Mask();
      if ( !maskWindow.IsNull() )
         mask.image = maskWindow.MainView().Image();
   }
   return mask;
}

void CorvaneInterface::PaintStrokeDab( pcl::ImageVariant& image, const SessionMask& mask, const StrokeRecord& stroke,
                                       const SequenceEntry& point, bool fromSnapshot )
{
   const DabOffset offset{ stroke.offsetX, stroke.offsetY };
   // Only unmasked dabs read their source; the snapshot needs keeping only
   // for the dabs of a translucent brush that do.
   const bool masked = mask.image.IsImage() && !mask.image->IsEmpty();
   if ( IsTranslucent( stroke.brush ) && !masked )
      KeepSnapshotUnder( image, stroke.brush, point );
   if ( !fromSnapshot || masked )
   {
      PaintDab( image, image, mask.image, mask.inverted, stroke.brush, point, offset );
      return;
   }
   pcl::DispatchImage( image, [&]<class T>( pcl::GenericImage<T>& target ) {
      PaintDabFromSnapshot( target, snapshotTiles, m_snapshotWindow, stroke.brush, point );
   } );
}
