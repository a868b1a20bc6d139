#pragma once

#include "gui/CellRegion.h"

#include <QElapsedTimer>
#include <QObject>
#include <QRegion>
#include <QTimer>

class QWidget;

namespace corvane_host
{

// Paces the repaints of a widget to its screen's frames. The first request
// after a quiet frame is passed on at once; what is asked later within the
// same frame is gathered and passed on as one repaint when the frame ends.
// A pointer reports moves far more often than a screen shows frames, and
// consecutive dabs overlap, so one repaint per frame does the work once.
// Areas are gathered as whole cells of a grid, which costs the same however
// many overlapping areas arrive.
class RepaintPacer : public QObject
{
public:
   explicit RepaintPacer( QWidget& target );

   // Asks for a repaint of the area, in the target's coordinates.
   void Request( const QRect& area );
   // The target painted the region (for whatever reason): it is no longer due.
   void Painted( const QRegion& region );
   // Some area waits for the end of the frame.
   bool Pending() const { return !m_pending.IsEmpty(); }

private:
   void Flush();
   int FrameMilliseconds() const;

   QWidget& m_target;
   CellRegion m_pending;
   QTimer m_frameEnd;
   QElapsedTimer m_sinceRepaint;
};

} // namespace corvane_host
