#include "script/ScriptDriver.h"

#include "core/ImageWindow.h"
#include "gui/ImageWindowWidget.h"
#include "gui/MainWindow.h"
#include "interactive/Workspace.h"
#include "script/ScriptWords.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

// The script's pointer and keys on image views, sent as a person's events.

namespace corvane_host
{

// --- Events on views ----------------------------------------------------------

// The pointer enters at the viewport's top left corner, or at X Y.
void ScriptDriver::Enter( const Arguments& a )
{
   if ( a.size() == 2 )
      throw ScriptError{ "usage: enter VIEW [X Y]" };
   View& view = ViewNamed( a[0] );
   QWidget* viewport = m_mainWindow.WidgetOf( view.Window() ).viewport();
   QPointF at( 0, 0 );
   if ( a.size() == 3 )
   {
      const pcl::DPoint position = view.Window().Viewport().ImageToViewport( PointerPosition( view, a ) );
      at = QPointF( position.x, position.y );
   }
   QEnterEvent event( at, at, viewport->mapToGlobal( at ) );
   QApplication::sendEvent( viewport, &event );
}

void ScriptDriver::Leave( const Arguments& a )
{
   View& view = ViewNamed( a[0] );
   QEvent event( QEvent::Leave );
   QApplication::sendEvent( m_mainWindow.WidgetOf( view.Window() ).viewport(), &event );
}

// A mouse event at image coordinates, placed on the viewport through the
// window's zoom and scroll, as a person's pointer would bring it.
void ScriptDriver::SendMouse( QEvent::Type type, const Arguments& a, Qt::MouseButton button )
{
   View& view = ViewNamed( a[0] );
   const pcl::DPoint image = PointerPosition( view, a );
   const pcl::DPoint at = view.Window().Viewport().ImageToViewport( image );
   QWidget* viewport = m_mainWindow.WidgetOf( view.Window() ).viewport();
   const QPointF local( at.x, at.y );
   QMouseEvent event( type, local, viewport->mapToGlobal( local ), button, m_heldButtons, Qt::NoModifier );
   QApplication::sendEvent( viewport, &event );
}

void ScriptDriver::Move( const Arguments& a )
{
   m_heldButtons = a.size() > 3 ? Qt::MouseButtons( ButtonNamed( a, 3 ) ) : Qt::MouseButtons();
   SendMouse( QEvent::MouseMove, a, Qt::NoButton );
}

void ScriptDriver::Press( const Arguments& a )
{
   const Qt::MouseButton button = ButtonNamed( a, 3 );
   m_heldButtons |= button;
   SendMouse( QEvent::MouseButtonPress, a, button );
}

void ScriptDriver::Release( const Arguments& a )
{
   const Qt::MouseButton button = ButtonNamed( a, 3 );
   m_heldButtons &= ~Qt::MouseButtons( button );
   SendMouse( QEvent::MouseButtonRelease, a, button );
}

// A key pressed and released on the image window. Qt offers a press that is
// sent (not spontaneous) to a widget as a shortcut override first, then to
// the host's shortcuts, as it does a person's.
void ScriptDriver::Key( const Arguments& a )
{
   View& view = ViewNamed( a[0] );
   const ScriptKey key = KeyNamed( a[1] );
   ImageWindowWidget& widget = m_mainWindow.WidgetOf( view.Window() );
   for ( QEvent::Type type : { QEvent::KeyPress, QEvent::KeyRelease } )
   {
      QKeyEvent event( type, key.key, key.modifiers, key.text );
      QApplication::sendEvent( &widget, &event );
   }
}

} // namespace corvane_host
