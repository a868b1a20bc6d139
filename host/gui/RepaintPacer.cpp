#include "gui/RepaintPacer.h"

#include "gui/MemoryHeadroom.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <new>

namespace corvane_host
{

namespace
{
constexpr double fallbackRefreshRate = 60;
} // namespace

RepaintPacer::RepaintPacer( QWidget& target ) : m_target( target )
{
   m_frameEnd.setSingleShot( true );
   m_frameEnd.setTimerType( Qt::CoarseTimer );
   connect( &m_frameEnd, &QTimer::timeout, this, [this] { Flush(); } );
}

void RepaintPacer::Request( const QRect& area )
{
   if ( area.isEmpty() )
      return;
   if ( m_pending.Area() != m_target.size() )
   {
      // Resized: what was pending is now somewhere else, so all of it is due.
      if ( !m_pending.IsEmpty() )
         m_target.update();
      m_pending.SetArea( m_target.size() );
   }
   m_pending.Add( area );
   if ( m_frameEnd.isActive() )
      return;
   const qint64 elapsed = m_sinceRepaint.isValid() ? m_sinceRepaint.elapsed() : FrameMilliseconds();
   if ( elapsed >= FrameMilliseconds() )
      Flush();
   else
      m_frameEnd.start( int( FrameMilliseconds() - elapsed ) );
}

void RepaintPacer::Painted( const QRegion& region )
{
   for ( const QRect& part : region )
      m_pending.RemoveCovered( part );
}

// The region and the repaint request allocate, inside Qt too, which must
// find its memory: while memory is short, what is due waits for a later
// frame.
void RepaintPacer::Flush()
{
   m_sinceRepaint.start();
   if ( m_pending.IsEmpty() )
      return;
   if ( HasMemoryHeadroom( paintHeadroom ) )
      try
      {
         m_target.update( m_pending.Region() );
         m_pending.Clear();
         return;
      }
      catch ( const std::bad_alloc& )
      {
      }
   m_frameEnd.start( FrameMilliseconds() );
}

int RepaintPacer::FrameMilliseconds() const
{
   const QScreen* screen = m_target.screen();
   const double rate = screen != nullptr && screen->refreshRate() > 1 ? screen->refreshRate() : fallbackRefreshRate;
   return std::clamp( int( std::lround( 1000 / rate ) ), 1, 50 );
}

} // namespace corvane_host
