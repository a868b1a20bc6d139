#include "interface/CorvaneInterface.h"

#include "interface/ControlsPanel.h"
#include "module/CorvaneProcess.h"
#include "platform/ImageWindow.h"
#include "resources/CorvaneIcon.h"

CorvaneInterface* TheCorvaneInterface = nullptr;

namespace
{

// The execute (commit), cancel, reset and new-instance buttons, and the
// documentation button.
constexpr pcl::InterfaceFeatures corvaneFeatures = 0x8B1;

const char* cancelQuestion = "<p><b>Existing Corvane strokes will be lost</b></p>"
                             "<p>This cannot be undone. Cancel active Corvane session?</p>";

} // namespace

CorvaneInterface::CorvaneInterface()
{
   InitTargetViews();
   TheCorvaneInterface = this;
}

CorvaneInterface::~CorvaneInterface()
{
   delete sessionView;
   sessionView = nullptr;
   delete GUI;
   GUI = nullptr;
}

pcl::IsoString CorvaneInterface::Id() const
{
   return "Corvane";
}

pcl::MetaProcess* CorvaneInterface::Process() const
{
   return TheCorvaneProcess;
}

pcl::IsoString CorvaneInterface::IconImageSVG() const
{
   return s_iconSVG;
}

pcl::InterfaceFeatures CorvaneInterface::Features() const
{
   return corvaneFeatures;
}

bool CorvaneInterface::Launch( const pcl::MetaProcess& process, const pcl::ProcessImplementation*, bool& dynamic,
                               unsigned& )
{
   if ( GUI == nullptr )
   {
      GUI = new GUIData( *this );
      SetWindowTitle( "Corvane v1.0" );
      UpdateControls();
   }
   dynamic = true;
   return &process == TheCorvaneProcess;
}

void CorvaneInterface::Cancel()
{
   if ( !history.IsEmpty() && !Confirm( cancelQuestion ) )
      return;
   ProcessInterface::Cancel();
}

void CorvaneInterface::ExitDynamicMode()
{
   // The host leaves dynamic mode and drops its dynamic targets whatever
   // happens here, so the session always ends, its image as it was before
   // the session. Putting the saved tiles back needs no allocation and no
   // call of the host; a failure of what follows is reported once the
   // session has ended.
   FirstFailure failure;
   if ( sessionView != nullptr )
   {
      EndDrag();
      const pcl::Rect region = HistoryBounds();
      const bool painted = !history.IsEmpty();
      RestoreSessionTiles();
      if ( painted )
         failure.Run( [&] {
            RegenerateImage( region );
            UpdateCursorRect();
            BroadcastImageUpdated( *sessionView );
         } );
   }
   failure.Run( [&] { EndSession(); } );
   failure.Run( [&] { UpdateControls(); } );
   failure.PassOn();
}

void CorvaneInterface::MaskUpdated( const pcl::View& view )
{
   if ( sessionView == nullptr || !( view.Window() == sessionView->Window() ) )
      return;
   // The host has changed the mask already: until the strokes in the image
   // are painted again under it, the session is stale, and the next history
   // operation or the commit paints them again first. Undone strokes stay
   // undone. The window's current mask becomes the dynamic target, so that
   // the host keeps its pixels as they are while the session lasts.
   m_strokesStale = true;
   if ( busy )
      return;
   FollowWindowMask();
   RerenderHistory();
}

void CorvaneInterface::MaskEnabled( const pcl::View& view )
{
   MaskUpdated( view );
}

void CorvaneInterface::MaskDisabled( const pcl::View& view )
{
   MaskUpdated( view );
}
