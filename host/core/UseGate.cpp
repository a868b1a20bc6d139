/*
 * Each check asks DynamicTargets and RunningExecutions in turn and lets the first refusal's
 * pcl::Error escape, so the order of calls decides which reason the message gives.
 */
#include "core/UseGate.h"

#include "core/DynamicTargets.h"
#include "core/ImageWindow.h"
#include "core/RunningExecutions.h"
#include "core/View.h"

namespace corvane_host
{

namespace UseGate
{

void RefuseClose( const ImageWindow& window )
{
   // Any view of the window, previews included, blocks closing, while an image change below looks
   // only at the main view.
   DynamicTargets::Instance().RefuseIfTargetIn( window, "close the window" );
   RunningExecutions::Instance().RefuseIfUsed( window, "close the window" );
}

void RefuseImageChange( const ImageWindow& window, const char* what )
{
   DynamicTargets::Instance().RefuseIfTarget( window.MainView(), what );
   RunningExecutions::Instance().RefuseIfUsed( window, what );
}

void RefuseSave( const ImageWindow& window )
{
   RunningExecutions::Instance().RefuseIfUsed( window, "save the image" );
}

void RefuseMaskChange( const ImageWindow& window, const ImageWindow* newMask, const char* what )
{
   const RunningExecutions& running = RunningExecutions::Instance();
   running.RefuseIfUsed( window, what );
   if ( newMask != nullptr )
      running.RefuseIfUsed( *newMask, what );
   // Only a window holding a dynamic target needs every execution to have stopped, not just those
   // using it.
   if ( DynamicTargets::Instance().AnyIn( window ) )
      running.RefuseWhileRunning( what );
}

void RefuseExecution( const View& view, const char* what )
{
   const RunningExecutions& running = RunningExecutions::Instance();
   // The windows in use are checked first so the message names the window; any other running
   // execution is refused after.
   running.RefuseIfUsed( view.Window(), what );
   if ( const ImageWindow* mask = view.Window().Mask() )
      running.RefuseIfUsed( *mask, what );
   running.RefuseWhileRunning( what );
   DynamicTargets::Instance().RefuseIfTarget( view, what );
}

void RefuseInterfaceWork( const char* what )
{
   RunningExecutions::Instance().RefuseWhileRunning( what );
}

void RefuseSessionEnd( const char* what )
{
   const RunningExecutions& running = RunningExecutions::Instance();
   // Each target's window, so the message can name the one in use.
   for ( const View* target : DynamicTargets::Instance().Targets() )
      running.RefuseIfUsed( target->Window(), what );
   running.RefuseWhileRunning( what );
}

} // namespace UseGate

} // namespace corvane_host
