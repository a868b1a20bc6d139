#pragma once

// Painting one brush dab. PaintDab is the entry for images whose sample types
// are known only at run time: it resolves the target's, the source's and the
// mask's types and reaches PaintDabGeneral, which scales and masks the dab or
// hands a unit-scale, unmasked dab to PaintDabDirect.

#include "module/BrushRecords.h"
#include "painting/FloatEquality.h"
#include "platform/GenericImage.h"
#include "platform/ImageVariant.h"

#include <cstdint>

// A stroke's offset, carried along to every dab; it has no effect on pixels.
struct DabOffset
{
   int32_t x = 0;
   int32_t y = 0;
};

// The four scale factors of a dab: x and y scale the centre and the larger
// of them the radius; x2 and y2 only take part in the unit-scale test.
struct DabScale
{
   double x = 1.0;
   double y = 1.0;
   double x2 = 1.0;
   double y2 = 1.0;
};

// A scale factor counts as 1 when it equals 1 exactly or is NaN.
inline bool IsUnitFactor( double factor )
{
   return EqualOrNaN( factor, 1.0 );
}

// Whether a dab is painted by PaintDabDirect: all four factors count as 1
// and the mask is empty. Only such a dab reads its source image.
inline bool IsDirectDab( const DabScale& scale, const pcl::AbstractImage& mask )
{
   return IsUnitFactor( scale.x ) && IsUnitFactor( scale.y ) && IsUnitFactor( scale.x2 )
          && IsUnitFactor( scale.y2 ) && mask.IsEmpty();
}

// The source of a direct dab: an image whose pixel (x, y) holds the source
// value of target pixel (x + originX, y + originY). Usually the whole source
// image at origin (0, 0); a replay passes the part of a snapshot it kept.
template <class S>
struct DirectSource
{
   const pcl::GenericImage<S>& pixels;
   int originX = 0;
   int originY = 0;
};

// Paints one dab of the brush centred on (position.x, position.y), unscaled,
// without a mask: each painted sample is blended from the source toward the
// brush colour, limited by the current value, full strength in the core.
// Defined in painting/DirectPainter.h.
template <class T, class S>
void PaintDabDirect( pcl::GenericImage<T>& target, const pcl::GenericImage<S>& source,
                     const BrushSettings& settings, const SequenceEntry& position );

// The same dab from a source that covers only part of the target: only the
// target pixels that the source covers are painted.
template <class T, class S>
void PaintDabDirect( pcl::GenericImage<T>& target, const DirectSource<S>& source, const BrushSettings& settings,
                     const SequenceEntry& position );

// Paints one dab scaled by the factors and weighted by the mask (an empty
// mask is no mask); hands a dab with unit factors and no mask to
// PaintDabDirect. Defined in painting/GeneralPainter.h.
template <class T, class S, class M>
void PaintDabGeneral( pcl::GenericImage<T>& target, const pcl::GenericImage<S>& source,
                      const pcl::GenericImage<M>& mask, bool maskInverted, const BrushSettings& settings,
                      const SequenceEntry& position, const DabOffset& offset, const DabScale& scale );

// The typed entry: picks PaintDabGeneral by the mask's sample type, with unit
// factors; without a mask image it passes an empty image of the target's type.
template <class T, class S>
void PaintDab( pcl::GenericImage<T>& target, const pcl::GenericImage<S>& source, const pcl::ImageVariant& mask,
               bool maskInverted, const BrushSettings& settings, const SequenceEntry& position,
               const DabOffset& offset );

// The entry: paints one unscaled dab on any target from any source, weighted
// by the mask when it has pixels. A target or source handle of no known type
// (or without an image) paints nothing.
void PaintDab( pcl::ImageVariant& target, const pcl::ImageVariant& source, const pcl::ImageVariant& mask,
               bool maskInverted, const BrushSettings& settings, const SequenceEntry& position,
               const DabOffset& offset );
