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
   if ( sessionView != nullptr )
      UndoAll();
   EndSession();
   UpdateControls();
}

void CorvaneInterface::MaskUpdated( const pcl::View& view )
{
   if ( sessionView == nullptr )
      return;
   // The strokes in the image are painted again under the window's current
   // mask; undone strokes stay undone.
   if ( view.Window() == sessionView->Window() )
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
