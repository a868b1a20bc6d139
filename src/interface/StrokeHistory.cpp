// The stroke history: the strokes in the image (history, oldest first) and
// the undone ones (redoHistory, the next to redo last).

#include "interface/CorvaneInterface.h"

#include <algorithm>

void CorvaneInterface::UndoAll()
{
   if ( history.IsEmpty() )
      return;
   RestoreSessionTiles();
   std::reverse( history.Begin(), history.End() );
   for ( const StrokeRecord& stroke : history )
      redoHistory.Add( stroke );
   history.Clear();
   UpdateControls();
   UpdateSnapshot();
}

void CorvaneInterface::RedoAll()
{
   if ( redoHistory.IsEmpty() )
      return;
   // Strokes are recorded only once painting with the mouse exists; until
   // then there is nothing to bring back.
}
