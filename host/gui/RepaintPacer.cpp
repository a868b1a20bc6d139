#include "gui/RepaintPacer.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace corvane_host
{

namespace
{
constexpr double fallbackRefreshRate = 60;
constexpr int gridCell = 16;

int CellStart( int coordinate )
{
   return coordinate >= 0 ? coordinate / gridCell * gridCell : -( ( -coordinate + gridCell - 1 ) / gridCell * gridCell );
}
} // namespace

QRect GridAlignedArea( const QRect& area )
{
   if ( area.isEmpty() )
      return area;
   const int left = CellStart( area.left() );
   const int top = CellStart( area.top() );
   const int right = CellStart( area.right() ) + gridCell;
   const int bottom = CellStart( area.bottom() ) + gridCell;
   return QRect( left, top, right - left, bottom - top );
}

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
   m_pending += GridAlignedArea( area ) & m_target.rect();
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
   m_pending -= region;
}

void RepaintPacer::Flush()
{
   m_sinceRepaint.start();
   if ( m_pending.isEmpty() )
      return;
   m_target.update( m_pending );
   m_pending = QRegion();
}

int RepaintPacer::FrameMilliseconds() const
{
   const QScreen* screen = m_target.screen();
   const double rate = screen != nullptr && screen->refreshRate() > 1 ? screen->refreshRate() : fallbackRefreshRate;
   return std::clamp( int( std::lround( 1000 / rate ) ), 1, 50 );
}

} // namespace corvane_host
