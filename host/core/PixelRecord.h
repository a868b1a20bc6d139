#pragma once

#include "platform/Geometry.h"
#include "platform/ImageVariant.h"

#include <cstddef>
#include <vector>

namespace corvane_host
{

// A private copy of an image's pixels (geometry, channels, colour space and
// every sample), independent of the image it was taken from: what the host
// keeps to undo a process, so an undo never depends on how the process wrote.
//
// Taken whole before an execution (what puts the image back when the
// execution fails), it is then cut down to the tiles the execution changed,
// so that a history of small changes holds memory in proportion to them.
class PixelRecord
{
public:
   static PixelRecord Of( const pcl::AbstractImage& image );

   // Edge of the square tiles a cut record keeps.
   static constexpr int tileSize = 64;

   // Keeps of the whole copy only the tiles in which the image differs from
   // it, sample bits compared (so −0 and +0, and NaNs of different payloads,
   // differ). The whole copy stays when the image has another geometry,
   // channel count, colour space or sample type, when the changed tiles make
   // up more than half of it (cutting would save little), and when memory
   // for the cut runs out: the record is always usable.
   void KeepChangesFrom( const pcl::AbstractImage& image ) noexcept;

   // Exchanges the recorded pixels with the image's: the image shows the
   // record, the record keeps what the image showed. A whole copy changes
   // hands without copying (the image keeps its own status monitor); a cut
   // record exchanges its tiles' samples. Throws pcl::Error, changing
   // nothing, when the image has another sample type (or, for a cut record,
   // another geometry).
   void SwapWith( pcl::AbstractImage& image );

   // The bytes of pixel data the record holds.
   std::size_t Bytes() const;

private:
   // A rectangle of the image and its recorded pixels.
   struct Piece
   {
      pcl::Rect rect;
      pcl::ImageVariant pixels;
   };

   explicit PixelRecord( pcl::ImageVariant pixels ) : m_whole( std::move( pixels ) ) {}

   template <class P>
   void SwapPieces( pcl::GenericImage<P>& image );

   pcl::ImageVariant m_whole;  // the whole copy; no image once cut
   // Once cut: the changed tiles, an image without pixels of the recorded
   // sample type, and the recorded geometry.
   std::vector<Piece> m_pieces;
   pcl::ImageVariant m_sampleType;
   int m_width = 0;
   int m_height = 0;
   int m_channels = 0;
};

} // namespace corvane_host
