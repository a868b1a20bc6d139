// Executing an instance on a view: the replay of its "sequence" table on the
// view's image, under the view's lock, with progress and abort on the console
// and weighted by the window's mask.

#include "execution/SequenceReplay.h"
#include "module/CorvaneInstance.h"
#include "platform/ImageWindow.h"
#include "platform/StandardStatus.h"
#include "platform/View.h"

namespace
{

// Reports the image's progress on the console for one execution, with the
// user's abort enabled; both are withdrawn when the execution ends.
class ExecutionProgress
{
public:
   ExecutionProgress( pcl::StatusMonitor& monitor, size_t total ) : m_monitor( monitor )
   {
      m_monitor.SetCallback( &m_status );
      m_monitor.Initialize( "Executing Corvane sequence", total );
      pcl::Console::EnableAbort();
   }

   ~ExecutionProgress()
   {
      pcl::Console::DisableAbort();
      m_monitor.SetCallback( nullptr );
   }

   ExecutionProgress( const ExecutionProgress& ) = delete;
   ExecutionProgress& operator=( const ExecutionProgress& ) = delete;

private:
   pcl::StatusMonitor& m_monitor;
   pcl::StandardStatus m_status;
};

// The image of the window's mask when the window's mask is enabled, else a
// handle without an image.
pcl::ImageVariant WindowMask( const pcl::ImageWindow& window )
{
   if ( window.IsMaskEnabled() )
   {
      const pcl::ImageWindow maskWindow = window.Mask();
      if ( !maskWindow.IsNull() )
         return maskWindow.MainView().Image();
   }
   return pcl::ImageVariant();
}

} // namespace

bool CorvaneInstance::ExecuteOn( pcl::View& view )
{
   if ( view.IsPreview() )
      return false;

   pcl::AutoViewLock lock( view );
   pcl::ImageVariant image = view.Image();
   ExecutionProgress progress( image->Status(), sequence.Length() );

   const pcl::ImageWindow window = view.Window();
   const pcl::ImageVariant mask = WindowMask( window );
   const bool maskInverted = window.IsMaskInverted();

   pcl::DispatchImage( image, [&]<class T>( pcl::GenericImage<T>& target ) {
      ApplySequence<T>( target, mask, maskInverted, *this );
   } );
   return true;
}
