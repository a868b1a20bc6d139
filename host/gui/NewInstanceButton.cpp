/*
 * Makes an interface window's new-instance button draggable as well as clickable. A left press
 * records where it happened; a move past Qt's drag distance with the left button held releases the
 * button and starts a copy drag whose MIME data carries the window's Id. A drop target turns that
 * data back into the window by matching the Id against the registry's windows.
 */
#include "gui/NewInstanceButton.h"

#include "interactive/InterfaceRegistry.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>

namespace corvane_host
{

namespace
{
const QString newInstanceMimeType = "application/x-corvane-host-new-instance";
} // namespace

NewInstanceButton::NewInstanceButton( InterfaceWindow& window, const QString& text, QWidget* parent )
   : QPushButton( text, parent ), m_window( window )
{
}

void NewInstanceButton::mousePressEvent( QMouseEvent* event )
{
   // Only a left press sets the start point, and mouseMoveEvent checks that the left button is
   // still held.
   if ( event->button() == Qt::LeftButton )
      m_pressPosition = event->position().toPoint();
   QPushButton::mousePressEvent( event );
}

// Once the pointer has moved far enough with the button held, the press
// becomes a drag, and no click follows it.
void NewInstanceButton::mouseMoveEvent( QMouseEvent* event )
{
   if ( !( event->buttons() & Qt::LeftButton ) || !isDown()
        || ( event->position().toPoint() - m_pressPosition ).manhattanLength() < QApplication::startDragDistance() )
   {
      QPushButton::mouseMoveEvent( event );
      return;
   }
   // Releasing the button here means the mouse release after the drag emits no clicked signal.
   setDown( false );
   auto* drag = new QDrag( this );
   drag->setMimeData( NewInstanceMimeData( m_window ) );
   // exec runs until the drop or cancel; the drag's parent is the button.
   drag->exec( Qt::CopyAction );
}

QMimeData* NewInstanceMimeData( const InterfaceWindow& window )
{
   auto* data = new QMimeData;
   data->setData( newInstanceMimeType, QByteArray::fromStdString( window.Id() ) );
   return data;
}

InterfaceWindow* NewInstanceSource( const QMimeData& data )
{
   if ( !data.hasFormat( newInstanceMimeType ) )
      return nullptr;
   const std::string id = data.data( newInstanceMimeType ).toStdString();
   // An Id that matches no registered window gives null, as does data of any other type.
   for ( const auto& window : InterfaceRegistry::Instance().Windows() )
      if ( window->Id() == id )
         return window.get();
   return nullptr;
}

} // namespace corvane_host
