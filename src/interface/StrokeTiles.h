#pragma once

#include "interface/TileCache.h"
#include "platform/Geometry.h"
#include "platform/ImageVariant.h"

#include <cstddef>
#include <deque>
#include <memory>
#include <vector>

// For each stroke the image shows, oldest first, the pixels its dabs covered
// just before it was painted, in a tile cache of its own. Putting the newest
// stroke's tiles back gives the image as it was before that stroke, at a cost
// that follows the stroke's area rather than the strokes before it.
//
// The tiles of all strokes together, with the grids that track them, stay
// within a budget: as the newest stroke opens or saves beyond it, the tiles
// set aside by undos go first (those farthest from their redo first), then
// the oldest strokes give their tiles up, and the newest its own when it
// alone passes it. A stroke that gave its
// tiles up (or never had any: those painted again all together, after a mask
// change or an import) is taken back by painting the strokes before it again.
class StrokeTiles
{
public:
   static constexpr size_t defaultBudgetBytes = size_t( 256 ) << 20;

   // No strokes; the tile grid of an image of this size for those to come.
   // The session's tiles lend the strokes the blocks no stroke has changed
   // yet, which then need no copy of their own.
   void Layout( int width, int height, const TileCache& sessionTiles );

   // Forgets every stroke's tiles, freeing them.
   void Clear() noexcept;

   void SetBudget( size_t bytes ) { m_budget = bytes; }
   size_t Budget() const { return m_budget; }
   // The memory the strokes' tiles and their grids hold.
   size_t Bytes() const { return m_bytes; }

   // The strokes counted, those that gave their tiles up included.
   size_t Count() const { return m_strokes.size(); }
   // The tiles of a stroke; null when it gave them up.
   const TileCache* Of( size_t stroke ) const { return m_strokes[stroke].get(); }
   bool Holds( size_t stroke ) const { return stroke < Count() && Of( stroke ) != nullptr; }

   // Counts the given number of strokes, none of which keeps tiles, in place
   // of those counted; changes nothing when it fails.
   void CountWithoutTiles( size_t strokes );
   // A newest stroke, with no tiles saved yet; changes nothing when it fails.
   // Gives the oldest tiles up beyond the budget.
   void Open();
   // Saves from the image what the rectangle covers, as the newest stroke's
   // pixels from before it; the rectangle must be saved here, and then in
   // the session's tiles, before the newest stroke paints over it. Gives the
   // oldest tiles up beyond the budget.
   void Save( const pcl::ImageVariant& image, const pcl::Rect& rect );
   // Writes a stroke's tiles back into the image; the stroke must hold them.
   // For the newest stroke, the image is then as it was before it.
   void PutBack( size_t stroke, pcl::ImageVariant& image ) const;
   void PutBackNewest( pcl::ImageVariant& image ) const { PutBack( Count() - 1, image ); }
   // Forgets the strokes from the count on.
   void DropFrom( size_t count ) noexcept;

   // The tiles of the strokes undone, the next to redo last; null for a
   // stroke that kept none. An undo leaves the image under its stroke as it
   // was when the stroke was painted, so that a redo over it finds the
   // pixels the stroke covers in the tiles set aside, and copies none.
   size_t AsideCount() const { return m_aside.size(); }
   const TileCache* AsideOf( size_t undone ) const { return m_aside[undone].get(); }
   bool NextAsideHoldsTiles() const { return !m_aside.empty() && m_aside.back() != nullptr; }
   // Room to set one more stroke aside without allocating.
   void ReserveAside();
   // Sets the newest stroke, with its tiles or its lack of them, aside as the
   // next to redo; the room must be reserved.
   void SetNewestAside() noexcept;
   // Counts the next stroke to redo, which must hold tiles, as the newest
   // again, with its tiles; changes nothing when it fails.
   void TakeBackAside();
   // Forgets the next stroke to redo.
   void DropNextAside() noexcept;
   // Forgets every stroke set aside, freeing its tiles.
   void ClearAside() noexcept;

   void Swap( StrokeTiles& other ) noexcept;

private:
   // Frees the tiles set aside, then those of the oldest strokes that hold
   // any, until the budget holds all of them.
   void KeepWithinBudget() noexcept;

   int m_width = 0;
   int m_height = 0;
   const TileCache* m_sessionTiles = nullptr;
   size_t m_budget = defaultBudgetBytes;
   size_t m_bytes = 0;
   size_t m_oldestHolding = 0;  // no stroke before it holds tiles
   std::deque<std::unique_ptr<TileCache>> m_strokes;
   std::vector<std::unique_ptr<TileCache>> m_aside;
};
