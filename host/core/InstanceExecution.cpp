/*
 * Runs one process instance on one host view: checks come first, then a pixel record is taken that
 * can roll back a failure, and afterwards the run enters the view's processing history.
 * ProgressScope closes the console's progress display on every exit. RunningExecutions::Scope
 * registers the execution, and End records its outcome on the returning paths and when the run
 * itself throws.
 */
#include "core/InstanceExecution.h"

#include "core/Console.h"
#include "core/ImageWindow.h"
#include "core/PixelRecord.h"
#include "core/RunningExecutions.h"
#include "core/UseGate.h"
#include "core/View.h"

#include "platform/Error.h"
#include "platform/MetaProcess.h"
#include "platform/View.h"

#include <optional>

namespace corvane_host
{

namespace
{

// Closes the console's progress display when the execution ends, however.
class ProgressScope
{
public:
   ProgressScope() = default;
   ~ProgressScope() { Console::Instance().EndProgress(); }

   ProgressScope( const ProgressScope& ) = delete;
   ProgressScope& operator=( const ProgressScope& ) = delete;
};

std::string ProcessIdOf( const pcl::ProcessImplementation& instance )
{
   // An instance with no process gives an empty identifier, and the messages below then leave the
   // process name out.
   return instance.Process() != nullptr ? instance.Process()->Id().ToStdString() : std::string();
}

// Calls the instance's execution operations; false when one declines.
bool RunExecution( pcl::ProcessImplementation& instance, pcl::View& handle )
{
   if ( !instance.BeforeExecution( handle ) )
      return false;
   if ( !instance.ExecuteOn( handle ) )
      return false;
   instance.AfterExecution( handle );
   return true;
}

// How the execution whose exception is being handled ended.
ExecutionEnd EndOfCaught()
{
   try
   {
      // Rethrows the exception being handled so that its type can be tested; this works only when
      // called from inside a catch block.
      throw;
   }
   catch ( const pcl::ProcessAborted& )
   {
      return ExecutionEnd::Aborted;
   }
   catch ( ... )
   {
      return ExecutionEnd::Failed;
   }
}

} // namespace

ExecutionResult ExecuteInstance( pcl::ProcessImplementation& instance, View& view )
{
   pcl::View handle( &view );
   pcl::String whyNot;
   const std::string processId = ProcessIdOf( instance );
   // When the instance gives a reason, that reason is the message; otherwise a generic message
   // names the process and the view.
   if ( !instance.CanExecuteOn( handle, whyNot ) )
      throw pcl::Error( whyNot.IsEmpty() ? processId + " cannot be executed on the view '" + view.Id() + "'."
                                         : whyNot.ToUTF8().ToStdString() );
   const std::string what = processId.empty() ? "execute" : "execute " + processId;
   // Every refusal comes before the record is taken and before the execution is registered as
   // running, so a refused call changes nothing.
   UseGate::RefuseExecution( view, what.c_str() );
   view.ThrowIfLocked();
   RunningExecutions::Scope running( view );

   std::optional<PixelRecord> record;
   // Only an undo mode that includes PixelData pays for a copy of the pixels.
   if ( ( instance.UndoMode( handle ) & pcl::UndoFlag::PixelData ) != 0 )
      record = PixelRecord::Of( view.Image() );

   ProgressScope progress;
   try
   {
      if ( !RunExecution( instance, handle ) )
      {
         // A declined execution is still ended as Completed, but it returns NotExecuted and leaves
         // the history untouched.
         running.End( ExecutionEnd::Completed );
         return ExecutionResult::NotExecuted;
      }
   }
   catch ( ... )
   {
      // Without a record the image may have been left partly processed.
      if ( record )
         record->SwapWith( view.Image() );
      else
         view.History().MarkChangedWithoutRecord();
      // EndOfCaught is called inside the catch block, so it can rethrow and classify this
      // exception as Aborted or Failed.
      running.End( EndOfCaught() );
      throw;
   }
   if ( record )
   {
      // Trims the record down to the changed tiles before the history takes it.
      record->KeepChangesFrom( view.Image() );
      try
      {
         view.History().Add( processId, std::move( *record ) );
      }
      catch ( ... )
      {
         // If the history refuses the record, the pixels are put back so that the image matches
         // the unchanged history.
         record->SwapWith( view.Image() );
         throw;
      }
   }
   else
      view.History().MarkChangedWithoutRecord();
   running.End( ExecutionEnd::Completed );
   return ExecutionResult::Executed;
}

} // namespace corvane_host
