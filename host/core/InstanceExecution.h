#pragma once

#include "platform/ProcessImplementation.h"

namespace corvane_host
{

class View;

enum class ExecutionResult
{
   Executed,
   NotExecuted  // the instance declined the view (ExecuteOn returned false)
};

// Executes a process instance on a view, as the host's process-execution
// context does:
//  - refuses a view the instance cannot execute on (its reason as the
//    pcl::Error), a view that is locked and a view that is a dynamic target
//    of an interface, before anything happens; and while another execution
//    runs (see RunningExecutions), which it is registered as while it runs;
//  - when the instance's undo mode asks for the pixel data, records the
//    view's pixels before the execution;
//  - calls BeforeExecution, ExecuteOn and AfterExecution;
//  - an execution that took place with a record enters the view's processing
//    history, so it can be undone and redone bit for bit; the record then
//    keeps only the tiles the execution changed; one without a record leaves
//    the history changed since it was saved;
//  - when the execution throws (an error, the user's abort), puts the recorded
//    pixels back, so no half-painted image is left, and throws the exception
//    on; the console's progress display is closed on every way out.
ExecutionResult ExecuteInstance( pcl::ProcessImplementation& instance, View& view );

} // namespace corvane_host
