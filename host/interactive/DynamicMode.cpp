/*
 * Keeps the one interface in dynamic mode as a pointer in a function-local singleton, and routes
 * view events and painting to it through CallInterface. Enter and Exit change that pointer and
 * notify the observer. Deliver drops events while the pointer is null. HeldByExecution consults
 * UseGate, so a running execution blocks pointer buttons, moves and keys, and only presses are
 * reported.
 */
#include "interactive/DynamicMode.h"

#include "core/DynamicTargets.h"
#include "core/UseGate.h"
#include "core/View.h"
#include "interactive/InterfaceDispatch.h"

#include "platform/Error.h"
#include "platform/ProcessInterface.h"
#include "platform/VectorGraphics.h"
#include "platform/View.h"

namespace corvane_host
{

DynamicMode& DynamicMode::Instance()
{
   static DynamicMode mode;
   return mode;
}

bool DynamicMode::Enter( pcl::ProcessInterface& processInterface )
{
   // Entering again for the interface already in the mode does nothing: no exit, no re-entry, no
   // observer call.
   if ( m_interface == &processInterface )
      return true;
   // The previous interface leaves before the new one is asked, so when the new one declines, no
   // interface is in the mode afterwards.
   Exit();
   bool agreed = false;
   CallInterface( [&] { agreed = processInterface.EnterDynamicMode(); } );
   if ( agreed )
   {
      // The pointer is set only after agreement, so events never reach an interface that refused.
      m_interface = &processInterface;
      if ( m_observer )
         m_observer();
   }
   return agreed;
}

void DynamicMode::Exit()
{
   if ( m_interface == nullptr )
      return;
   // The pointer is copied because Leave nulls m_interface.
   pcl::ProcessInterface* leaving = m_interface;
   // The mode ends and its targets go even when something escapes the
   // interface's exit (an error that could not be reported): otherwise no
   // window of the targets could ever be closed.
   try
   {
      CallInterface( [&] { leaving->ExitDynamicMode(); } );
   }
   catch ( ... )
   {
      // Leave runs before rethrowing, so the targets are cleared even when the error propagates.
      Leave();
      throw;
   }
   Leave();
}

void DynamicMode::Leave()
{
   // The state is cleared before the observer runs, so the observer sees IsActive() as false.
   m_interface = nullptr;
   DynamicTargets::Instance().Clear();
   if ( m_observer )
      m_observer();
}

template <class Event>
void DynamicMode::Deliver( View& view, Event&& event )
{
   if ( m_interface == nullptr )
      return;
   // Each delivery wraps the host view in a fresh pcl::View handle for the interface.
   pcl::View target( &view );
   CallInterface( [&] { event( *m_interface, target ); } );
}

void DynamicMode::MouseEnter( View& view )
{
   Deliver( view, [&]( pcl::ProcessInterface& to, pcl::View& target ) { to.DynamicMouseEnter( target ); } );
}

void DynamicMode::MouseLeave( View& view )
{
   Deliver( view, [&]( pcl::ProcessInterface& to, pcl::View& target ) { to.DynamicMouseLeave( target ); } );
}

// While an execution runs the interface hears no pointer button or key: what
// it would paint could not share the painting with the execution. A press is
// refused with a message; moves, releases and keys go nowhere.
bool DynamicMode::HeldByExecution( View& view, bool report ) const
{
   // Outside dynamic mode nothing is held, and Deliver would drop the event anyway.
   if ( m_interface == nullptr )
      return false;
   // The lambda throws pcl::Error when an execution forbids interface work on the view.
   const auto refuse = [&] { UseGate::RefuseInterfaceWork( ( "work on the view '" + view.Id() + "'" ).c_str() ); };
   // RunReported reports the refusal and returns false, which this turns into "held".
   if ( report )
      return !RunReported( refuse );
   // The silent path catches only pcl::Error, so other exceptions from the gate still propagate.
   try
   {
      refuse();
      return false;
   }
   catch ( const pcl::Error& )
   {
      return true;
   }
}

void DynamicMode::MouseMove( View& view, pcl::DPoint position, unsigned buttons, unsigned modifiers )
{
   if ( HeldByExecution( view, false ) )
      return;
   Deliver( view, [&]( pcl::ProcessInterface& to, pcl::View& target ) {
      to.DynamicMouseMove( target, position, buttons, modifiers );
   } );
}

void DynamicMode::MousePress( View& view, pcl::DPoint position, int button, unsigned buttons, unsigned modifiers )
{
   if ( HeldByExecution( view, true ) )
      return;
   Deliver( view, [&]( pcl::ProcessInterface& to, pcl::View& target ) {
      to.DynamicMousePress( target, position, button, buttons, modifiers );
   } );
}

void DynamicMode::MouseRelease( View& view, pcl::DPoint position, int button, unsigned buttons, unsigned modifiers )
{
   if ( HeldByExecution( view, false ) )
      return;
   Deliver( view, [&]( pcl::ProcessInterface& to, pcl::View& target ) {
      to.DynamicMouseRelease( target, position, button, buttons, modifiers );
   } );
}

bool DynamicMode::KeyPress( View& view, int key, unsigned modifiers )
{
   // A held key returns false, as if the interface had not consumed it.
   if ( HeldByExecution( view, false ) )
      return false;
   bool consumed = false;
   Deliver( view, [&]( pcl::ProcessInterface& to, pcl::View& target ) {
      consumed = to.DynamicKeyPress( target, key, modifiers );
   } );
   return consumed;
}

// Update queries and painting, like mouse enter and leave, skip HeldByExecution and reach the
// interface even while an execution runs.
bool DynamicMode::RequiresUpdate( View& view, const pcl::DRect& rect )
{
   bool required = false;
   Deliver( view, [&]( pcl::ProcessInterface& to, pcl::View& target ) {
      required = to.RequiresDynamicUpdate( target, rect );
   } );
   return required;
}

void DynamicMode::Paint( View& view, pcl::HostGraphics* graphics, const pcl::DRect& rect )
{
   Deliver( view, [&]( pcl::ProcessInterface& to, pcl::View& target ) {
      // The VectorGraphics wrapper draws on the host's graphics handle only for the duration of
      // this call.
      pcl::VectorGraphics context( graphics );
      to.DynamicPaint( target, context, rect );
   } );
}

} // namespace corvane_host
