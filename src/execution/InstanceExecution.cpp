// Executing an instance on a view: the replay of its "sequence" table on the
// view's image, under the view's lock, with progress and abort on the console
// and weighted by the window's mask.

#include "execution/SequenceReplay.h"
#include "platform/Error.h"
#include "interface/CorvaneInterface.h"
#include "module/CorvaneInstance.h"
#include "platform/ImageWindow.h"
#include "platform/StandardStatus.h"
#include "platform/View.h"

namespace
{

// Keeps a callback installed on a status monitor for as long as it lives.
class InstalledCallback
{
public:
   InstalledCallback( pcl::StatusMonitor& monitor, pcl::StatusCallback& callback ) : m_monitor( monitor )
   {
      m_monitor.SetCallback( &callback );
   }

   ~InstalledCallback() { m_monitor.SetCallback( nullptr ); }

   InstalledCallback( const InstalledCallback& ) = delete;
   InstalledCallback& operator=( const InstalledCallback& ) = delete;

private:
   pcl::StatusMonitor& m_monitor;
};

// Reports the image's progress on the console for one execution, with the
// user's abort enabled; both are withdrawn when the execution ends. The
// callback is a member of its own, so that it is withdrawn also when the
// monitor's initialisation throws, before this object is complete.
class ExecutionProgress
{
public:
   ExecutionProgress( pcl::StatusMonitor& monitor, size_t total ) : m_installed( monitor, m_status )
   {
      monitor.Initialize( "Executing Corvane sequence", total );
      pcl::Console::EnableAbort();
   }

   ~ExecutionProgress() { pcl::Console::DisableAbort(); }

   ExecutionProgress( const ExecutionProgress& ) = delete;
   ExecutionProgress& operator=( const ExecutionProgress& ) = delete;

private:
   pcl::StandardStatus m_status;
   InstalledCallback m_installed;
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
   if ( live )
   {
      // The commit of an interactive session: its painting goes back into
      // the session view's image, which the commit left unpainted.
      if ( TheCorvaneInterface == nullptr )
         throw pcl::Error( "A committed Corvane painting can only be executed while its commit runs." );
      TheCorvaneInterface->RestoreCommittedPainting( view );
      return true;
   }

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
