#include "gui/GuiApplication.h"

#include "core/ModuleLoader.h"
#include "gui/MainWindow.h"
#include "gui/MemoryHeadroom.h"
#include "gui/ToolkitMessages.h"
#include "interactive/InterfaceDispatch.h"

#include <QApplication>
#include <QPaintEvent>
#include <QThreadPool>
#include <QWidget>

#include <cstdlib>
#include <new>

namespace corvane_host
{

namespace
{

// Qt is built without exceptions: it cannot carry one through its event
// loop, and its own allocations that fail crash it. So every event goes
// through here. Painting, where Qt allocates most, waits while its memory
// cannot be had: a window's update request (which paints its widgets) is
// sent again later, a widget's paint is asked for again later. An exception
// that leaves an event handler (memory running out anywhere in the host) is
// caught where Qt delivers the event, reported as the dispatch reports it,
// and the event counts as not handled; handlers that hold Qt's state catch
// their failures before.
class HostApplication : public QApplication
{
public:
   using QApplication::QApplication;

   bool notify( QObject* receiver, QEvent* event ) override
   {
      if ( IsPainting( *receiver, *event ) && !HasMemoryHeadroom( paintHeadroom ) && Postpone( *receiver, *event ) )
         return true;
      bool handled = false;
      RunReported( [&] { handled = QApplication::notify( receiver, event ); } );
      return handled;
   }

private:
   static bool IsPainting( const QObject& receiver, const QEvent& event )
   {
      return receiver.isWidgetType() && ( event.type() == QEvent::Paint || event.type() == QEvent::UpdateRequest );
   }

   // True when the painting event is left for later.
   static bool Postpone( QObject& receiver, QEvent& event )
   {
      auto& widget = static_cast<QWidget&>( receiver );
      if ( event.type() == QEvent::UpdateRequest )
         return RequestUpdateLater( widget );
      RepaintLater( widget, static_cast<QPaintEvent&>( event ).region() );
      return true;
   }
};

// Qt's event loop on Qt's own Unix dispatcher, not GLib's: GLib's allocator
// (GSlice) ends the program when memory runs out, where the host reports it.
// Qt chooses the dispatcher as the application object is made.
void UseQtEventDispatcher()
{
   setenv( "QT_NO_GLIB", "1", 1 );
}

// Qt's raster engine and image conversions hand large fills, lines and
// scalings to the global thread pool and wait for them; a thread the pool
// cannot create (memory running out) would be waited for forever. So the
// pool gets its one thread now, while memory is plentiful, and keeps it for
// good: drawing never needs a thread made later. A thread that cannot be
// created even now is memory running out.
void KeepDrawingThread()
{
   QThreadPool& pool = *QThreadPool::globalInstance();
   pool.setExpiryTimeout( -1 );
   pool.setMaxThreadCount( 1 );
   const ThreadCreationWatch watch;
   pool.start( [] {} );
   if ( watch.Failed() )
      throw std::bad_alloc();
}

} // namespace

std::unique_ptr<QApplication> CreateApplication( bool offscreen )
{
   if ( offscreen )
      setenv( "QT_QPA_PLATFORM", "offscreen", 0 );
   UseQtEventDispatcher();
   QuietToolkitChatter();
   KeepDrawingThread();
   static int argc = 1;
   static char name[] = "corvane-host";
   static char* argv[] = { name, nullptr };
   return std::make_unique<HostApplication>( argc, argv );
}

int RunGui( const CommandLine& line )
{
   const LoadedModule module = LoadedModule::Load( line.modulePath );
   std::unique_ptr<QApplication> application = CreateApplication( false );
   MainWindow window( module );
   window.show();
   for ( const std::string& path : line.arguments )
      RunReported( [&] { window.OpenImage( std::string(), path ); } );
   return application->exec();
}

} // namespace corvane_host
