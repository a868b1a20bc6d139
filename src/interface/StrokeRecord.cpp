/*
 * Keeps a registry of the views that strokes can take their dab source from, sorted by view handle
 * and shared between StrokeRecord copies by a use count. Acquiring a view either counts its
 * existing entry once more or creates one and adds the view to the dynamic targets; the copy
 * constructor, assignment and destructor keep the count in step, and the last release removes the
 * entry. It also derives each dab's rectangle and a stroke's bounds from its points.
 */
#include "interface/StrokeRecord.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace
{

// Sorted by view handle.
std::vector<TargetViewEntry*> s_targetViews;

bool HandleBefore( const TargetViewEntry* entry, const pcl::HostView* handle )
{
   return entry->view.Handle() < handle;
}

// The entry of the view, counted once more; a new entry (and dynamic target)
// for a view not registered yet.
TargetViewEntry* AcquireTargetView( const pcl::View& view )
{
   // lower_bound stops at the first entry whose handle is not below the view's, so a matching
   // entry can only sit there; otherwise this is where a new one keeps the order.
   auto place = std::lower_bound( s_targetViews.begin(), s_targetViews.end(), view.Handle(), HandleBefore );
   if ( place != s_targetViews.end() && ( *place )->view == view )
   {
      ++( *place )->count;
      return *place;
   }
   auto* entry = new TargetViewEntry{ view, 1 };
   view.AddToDynamicTargets();
   s_targetViews.insert( place, entry );
   return entry;
}

int64_t Clamped( int64_t value )
{
   return std::clamp<int64_t>( value, INT32_MIN, INT32_MAX );
}

} // namespace

void InitTargetViews()
{
   s_targetViews.clear();
}

void ReleaseTargetView( TargetViewEntry* entry )
{
   // Every entry with this handle goes, not only the one passed in.
   const pcl::HostView* handle = entry->view.Handle();
   auto first = std::lower_bound( s_targetViews.begin(), s_targetViews.end(), handle, HandleBefore );
   auto last = first;
   while ( last != s_targetViews.end() && ( *last )->view.Handle() == handle )
   {
      if ( ( *last )->count >= 0 && !( *last )->view.IsNull() )
         ( *last )->view.RemoveFromDynamicTargets();
      delete *last;
      ++last;
   }
   s_targetViews.erase( first, last );
}

StrokeRecord::StrokeRecord( const pcl::View& sourceView, const BrushSettings& brush, int32_t offsetX, int32_t offsetY )
   : brush( brush ), offsetX( offsetX ), offsetY( offsetY )
{
   if ( !sourceView.IsNull() )
      targetView = AcquireTargetView( sourceView );
}

StrokeRecord::StrokeRecord( const StrokeRecord& other )
   : targetView( other.targetView ), brush( other.brush ), offsetX( other.offsetX ), offsetY( other.offsetY ),
     points( other.points ), bounds( other.bounds )
{
   Retain();
}

StrokeRecord& StrokeRecord::operator=( const StrokeRecord& other )
{
   if ( this != &other )
   {
      // Counting the new entry before releasing the old one keeps a shared entry's count above
      // zero throughout.
      if ( other.targetView != nullptr )
         ++other.targetView->count;
      Release();
      targetView = other.targetView;
      brush = other.brush;
      offsetX = other.offsetX;
      offsetY = other.offsetY;
      points = other.points;
      bounds = other.bounds;
   }
   return *this;
}

StrokeRecord::~StrokeRecord()
{
   Release();
}

void StrokeRecord::Retain()
{
   if ( targetView != nullptr )
      ++targetView->count;
}

void StrokeRecord::Release()
{
   // The record that brings the count to zero removes the entry from the registry and frees it.
   if ( targetView != nullptr && --targetView->count == 0 )
      ReleaseTargetView( targetView );
   // Nulled, so a later Release or the destructor finds nothing to count down.
   targetView = nullptr;
}

pcl::Rect StrokeRecord::DabRect( const SequenceEntry& point ) const
{
   // With size 2 at (10, 5): [8, 3, 13, 8), a 5 × 5 rectangle. The sums are taken in 64 bits and
   // clamped, so a point at INT32_MAX gets x1 = INT32_MAX rather than wrapping.
   const int64_t r = brush.size;
   return { int( Clamped( point.x - r ) ), int( Clamped( point.y - r ) ), int( Clamped( point.x + r + 1 ) ),
            int( Clamped( point.y + r + 1 ) ) };
}

void StrokeRecord::UpdateBounds()
{
   if ( points.IsEmpty() )
   {
      bounds = {};
      return;
   }
   const pcl::Array<SequenceEntry>& all = points;
   // Seeded with the first point's rectangle; the loop unions it again, which changes nothing.
   bounds = DabRect( all[0] );
   for ( const SequenceEntry& point : all )
      bounds = bounds.Union( DabRect( point ) );
}
