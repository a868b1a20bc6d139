// The kept strokes' tiles change nothing when a step of theirs that may fail
// fails, at every count of strokes: their lists grow in blocks, so the
// allocation that may fail comes only at some counts, which the sweep of
// whole operations, on a few strokes, never reaches.

#include "allocation/FailingAllocator.h"
#include "interface/StrokeTiles.h"

#include <gtest/gtest.h>

namespace
{

struct Kept
{
   TileCache session;
   StrokeTiles strokes;

   explicit Kept( size_t count )
   {
      session.Layout( 300, 200 );
      strokes.Layout( 300, 200, session );
      for ( size_t s = 0; s < count; ++s )
         strokes.Open();
   }
};

// What a failed step must leave as it was.
struct Counted
{
   size_t count, aside, bytes;
   const TileCache* newest;
   const TileCache* nextToRedo;

   explicit Counted( const StrokeTiles& kept )
      : count( kept.Count() ), aside( kept.AsideCount() ), bytes( kept.Bytes() ),
        newest( count > 0 ? kept.Of( count - 1 ) : nullptr ), nextToRedo( aside > 0 ? kept.AsideOf( aside - 1 ) : nullptr )
   {
   }
   bool operator==( const Counted& ) const = default;
};

TEST( StrokeTilesFailureTest, AFailedOpenOrRedoChangesNothingAtAnyCount )
{
   for ( size_t count = 1; count <= 140; ++count )
   {
      SCOPED_TRACE( count );
      Kept kept( count );
      kept.strokes.ReserveAside();
      kept.strokes.SetNewestAside();
      const Counted undone( kept.strokes );
      ForEachFailingAllocation( [&] { kept.strokes.TakeBackAside(); },
                                [&]( bool threw ) {
                                   if ( threw )
                                      ASSERT_TRUE( Counted( kept.strokes ) == undone ) << "a failed redo";
                                   else
                                      ASSERT_EQ( kept.strokes.Of( count - 1 ), undone.nextToRedo );
                                } );
      const Counted before( kept.strokes );
      ForEachFailingAllocation( [&] { kept.strokes.Open(); },
                                [&]( bool threw ) {
                                   if ( threw )
                                      ASSERT_TRUE( Counted( kept.strokes ) == before ) << "a failed open";
                                   else
                                      ASSERT_EQ( kept.strokes.Count(), count + 1 );
                                } );
   }
}

} // namespace
