#include "gui/MemoryHeadroom.h"

#include <QCoreApplication>
#include <QEvent>
#include <QRegion>
#include <QTimer>
#include <QWidget>

#include <new>

namespace corvane_host
{

namespace
{
constexpr int repaintRetryMilliseconds = 100;
} // namespace

// The allocation goes through the global allocation function, as every
// allocation of the host's own code does, and is called, not written as a
// new-expression, so that no compiler leaves it out.
bool HasMemoryHeadroom( std::size_t bytes ) noexcept
{
   try
   {
      ::operator delete( ::operator new( bytes ) );
      return true;
   }
   catch ( ... )
   {
      return false;
   }
}

void RepaintLater( QWidget& widget, const QRegion& region ) noexcept
{
   try
   {
      QTimer::singleShot( repaintRetryMilliseconds, &widget, [&widget, region] { widget.update( region ); } );
   }
   catch ( ... )
   {
   }
}

bool RequestUpdateLater( QWidget& window ) noexcept
{
   try
   {
      QTimer::singleShot( repaintRetryMilliseconds, &window, [&window] {
         QEvent request( QEvent::UpdateRequest );
         QCoreApplication::sendEvent( &window, &request );
      } );
      return true;
   }
   catch ( ... )
   {
      return false;
   }
}

} // namespace corvane_host
