#pragma once

#include "module/BrushRecords.h"
#include "platform/Array.h"
#include "platform/Geometry.h"
#include "platform/View.h"

#include <cstdint>

// A view whose image a stroke could take as its dab source instead of the
// session view's, shared by the strokes that name it.
struct TargetViewEntry
{
   pcl::View view;
   int count = 0;
};

// The registry of such views, sorted by view handle; strokes made with the
// null view (all of them here) never enter it.
void InitTargetViews();
void ReleaseTargetView( TargetViewEntry* entry );

// One stroke of an interactive session: the brush it was painted with, the
// offset it carried, its dab centres in painting order (shared between copies
// of the record) and the smallest rectangle holding all its dabs.
struct StrokeRecord
{
   StrokeRecord() = default;
   StrokeRecord( const pcl::View& sourceView, const BrushSettings& brush, int32_t offsetX, int32_t offsetY );
   StrokeRecord( const StrokeRecord& other );
   StrokeRecord& operator=( const StrokeRecord& other );
   ~StrokeRecord();

   // The rectangle a dab of this stroke's brush at the point covers:
   // [x − R, y − R, x + R + 1, y + R + 1), R the brush size.
   pcl::Rect DabRect( const SequenceEntry& point ) const;

   // bounds := the union of the dab rectangles of every point; (0, 0, 0, 0)
   // without points.
   void UpdateBounds();

   TargetViewEntry* targetView = nullptr;
   BrushSettings brush;
   int32_t offsetX = 0;
   int32_t offsetY = 0;
   pcl::Array<SequenceEntry> points;
   pcl::Rect bounds;

private:
   void Retain();
   void Release();
};
