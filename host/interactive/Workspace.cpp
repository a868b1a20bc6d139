/*
 * Holds the open image windows and the active one, and carries each image or mask change through
 * the same steps: the use gate may refuse it first, the window changes, interfaces that want mask
 * notifications hear of it, and Changed regenerates the viewport and tells the observer. Closing a
 * window notifies the windows that used it as their mask and activates a remaining window.
 */
#include "interactive/Workspace.h"

#include "core/InstanceExecution.h"
#include "core/UseGate.h"
#include "interactive/DynamicMode.h"
#include "interactive/InterfaceRegistry.h"

#include "platform/Error.h"

#include <algorithm>

namespace corvane_host
{

namespace
{

// The windows whose mask is the given one, and the window itself when it has
// a mask: those a change of the window's image may unmask.
std::vector<ImageWindow*> MaskRelations( ImageWindow& window )
{
   // Windows masked by this one come first, then the window itself when it has a mask.
   std::vector<ImageWindow*> related = window.MaskedWindows();
   if ( window.Mask() != nullptr )
      related.push_back( &window );
   return related;
}

} // namespace

Workspace& Workspace::Instance()
{
   static Workspace workspace;
   return workspace;
}

ImageWindow& Workspace::Open( const std::string& id, pcl::ImageVariant image )
{
   // An open identifier is reused: its image is replaced and the window activated, with no new
   // window.
   if ( ImageWindow* open = FindWindow( id ) )
   {
      ReplaceImage( *open, std::move( image ) );
      Activate( *open );
      return *open;
   }
   // A new name such as "a/b" or an empty one is rejected.
   if ( id.empty() || id.find( '/' ) != std::string::npos )
      throw pcl::Error( "Invalid window name '" + id + "': it must not be empty nor contain '/'." );
   m_windows.push_back( std::make_unique<ImageWindow>( id, std::move( image ) ) );
   ImageWindow& window = *m_windows.back();
   if ( m_observer != nullptr )
      m_observer->WindowOpened( window );
   Activate( window );
   return window;
}

void Workspace::Close( ImageWindow& window )
{
   UseGate::RefuseClose( window );
   // The masked windows are collected before the window is destroyed, while they can still be
   // found from it.
   const std::vector<ImageWindow*> unmasked = window.MaskedWindows();
   if ( m_observer != nullptr )
      m_observer->WindowClosing( window );
   auto found = std::find_if( m_windows.begin(), m_windows.end(), [&]( const auto& w ) { return w.get() == &window; } );
   // The owner is moved out before erasing, so the window outlives the update of the active
   // pointer.
   std::unique_ptr<ImageWindow> closing = std::move( *found );
   m_windows.erase( found );
   if ( m_active == closing.get() )
      m_active = m_windows.empty() ? nullptr : m_windows.back().get();
   closing.reset();
   for ( ImageWindow* user : unmasked )
   {
      InterfaceRegistry::Instance().NotifyMask( *user, MaskEvent::Updated );
      Changed( *user );
   }
   // Activated again so the observer hears which window is now active.
   if ( m_active != nullptr )
      Activate( *m_active );
}

void Workspace::CloseAll()
{
   // Dynamic mode ends first; windows then close from the newest back.
   DynamicMode::Instance().Exit();
   while ( !m_windows.empty() )
      Close( *m_windows.back() );
}

void Workspace::Activate( ImageWindow& window )
{
   m_active = &window;
   if ( m_observer != nullptr )
      m_observer->WindowActivated( window );
}

ImageWindow* Workspace::FindWindow( const std::string& id ) const
{
   for ( const auto& window : m_windows )
      if ( window->Id() == id )
         return window.get();
   return nullptr;
}

ImageWindow& Workspace::Window( const std::string& id ) const
{
   if ( ImageWindow* window = FindWindow( id ) )
      return *window;
   throw pcl::Error( "No image window named '" + id + "'." );
}

void Workspace::ReplaceImage( ImageWindow& window, pcl::ImageVariant image )
{
   UseGate::RefuseImageChange( window, "replace the image" );
   const std::vector<ImageWindow*> related = MaskRelations( window );
   window.ReplaceImage( std::move( image ) );
   for ( ImageWindow* other : related )
      if ( other == &window ? window.Mask() == nullptr
                            : other->Mask() != &window )
         InterfaceRegistry::Instance().NotifyMask( *other, MaskEvent::Updated );
   for ( ImageWindow* other : related )
      Changed( *other );
   Changed( window );
}

void Workspace::SetMask( ImageWindow& window, ImageWindow* mask )
{
   // Self-masking is rejected before the gate is asked.
   if ( mask == &window )
      throw pcl::Error( "The window '" + window.Id() + "' cannot be its own mask." );
   UseGate::RefuseMaskChange( window, mask, "change the mask" );
   if ( mask != nullptr )
      window.SetMask( *mask );
   else if ( window.Mask() != nullptr )
      window.RemoveMask();
   else
      return;
   InterfaceRegistry::Instance().NotifyMask( window, MaskEvent::Updated );
   Changed( window );
}

void Workspace::EnableMask( ImageWindow& window, bool enable )
{
   if ( window.Mask() == nullptr )
      throw pcl::Error( "The window '" + window.Id() + "' has no mask." );
   // An unchanged state returns early, before the gate.
   if ( window.IsMaskEnabled() == enable )
      return;
   UseGate::RefuseMaskChange( window, nullptr, enable ? "enable the mask" : "disable the mask" );
   window.EnableMask( enable );
   InterfaceRegistry::Instance().NotifyMask( window, enable ? MaskEvent::Enabled : MaskEvent::Disabled );
   Changed( window );
}

void Workspace::InvertMask( ImageWindow& window, bool invert )
{
   // The inversion flag changes even without a mask, but the notification is sent only with one.
   if ( window.IsMaskInverted() == invert )
      return;
   UseGate::RefuseMaskChange( window, nullptr, "invert the mask" );
   window.InvertMask( invert );
   // Inversion changes what the mask lets through, as a new mask does.
   if ( window.Mask() != nullptr )
      InterfaceRegistry::Instance().NotifyMask( window, MaskEvent::Updated );
   Changed( window );
}

void Workspace::Undo( ImageWindow& window )
{
   UseGate::RefuseImageChange( window, "undo" );
   // The history restores its earlier state into the window's image.
   window.MainView().History().Undo( window.Image() );
   Changed( window );
}

void Workspace::Redo( ImageWindow& window )
{
   UseGate::RefuseImageChange( window, "redo" );
   window.MainView().History().Redo( window.Image() );
   Changed( window );
}

bool Workspace::Execute( pcl::ProcessImplementation& instance, View& view )
{
   // The window is redrawn and reported changed even when execution did not succeed.
   const bool executed = ExecuteInstance( instance, view ) == ExecutionResult::Executed;
   Changed( view.Window() );
   return executed;
}

void Workspace::Apply( pcl::ProcessImplementation& instance, View& view )
{
   // Unlike Execute, a failed execution becomes pcl::Error naming the view.
   if ( !Execute( instance, view ) )
      throw pcl::Error( "The instance was not executed on '" + view.Id() + "'." );
}

void Workspace::Changed( ImageWindow& window )
{
   window.Display().RegenerateViewport();
   if ( m_observer != nullptr )
      m_observer->WindowChanged( window );
}

} // namespace corvane_host
