#pragma once

// A painting for the replay benchmarks: strokes at scattered places, each a
// short diagonal line of dabs spaced as the interface spaces an opaque
// brush's (size / 3).

#include "module/CorvaneInstance.h"
#include "module/CorvaneProcess.h"
#include "support/ModuleFixture.h"

#include <cstdint>

// A new instance of strokes × dabsPerStroke dabs of the brush inside a
// width × height image, placed by a linear congruential sequence from start.
inline CorvaneInstance* ScatteredStrokes( int width, int height, int strokes, int dabsPerStroke,
                                          const BrushSettings& brush, uint32_t start )
{
   InstallCorvaneModuleOnce();
   auto* painting = new CorvaneInstance( TheCorvaneProcess );
   uint32_t state = start;
   for ( int s = 0; s < strokes; ++s )
   {
      BrushAction action;
      action.settings = brush;
      painting->actions.Add( action );
      state = state * 1664525u + 1013904223u;
      const int x0 = int( ( state >> 8 ) % uint32_t( width ) );
      state = state * 1664525u + 1013904223u;
      const int y0 = int( ( state >> 8 ) % uint32_t( height ) );
      for ( int d = 0; d < dabsPerStroke; ++d )
         painting->sequence.Add( SequenceEntry{ uint32_t( s ), x0 + d * brush.size / 3, y0 + d * 5 } );
   }
   return painting;
}
