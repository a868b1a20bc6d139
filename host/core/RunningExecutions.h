#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace corvane_host
{

class ImageWindow;
class View;

// How an execution ended.
enum class ExecutionEnd
{
   Completed,  // executed, or declined by the instance
   Failed,
   Aborted     // the user's abort
};

// The executions that run now, and the windows they use: the window of the
// view executed on, which they write, and its mask window, which they read.
// The progress of an execution lets the host's events in while it runs, so
// the host refuses, with a message and without changing anything, whatever
// would change or destroy a window in use, and whatever would paint while
// the execution paints (another execution, an interface's painting).
class RunningExecutions
{
public:
   static RunningExecutions& Instance();

   // Keeps an execution on the view registered for as long as it lives;
   // End() tells how it ended (Failed when it never is).
   class Scope
   {
   public:
      explicit Scope( View& view );
      ~Scope();

      Scope( const Scope& ) = delete;
      Scope& operator=( const Scope& ) = delete;

      void End( ExecutionEnd end ) { m_end = end; }

   private:
      ExecutionEnd m_end = ExecutionEnd::Failed;
   };

   bool IsRunning() const { return !m_running.empty(); }
   // Whether a running execution writes or reads the window.
   bool Uses( const ImageWindow& window ) const;

   // Throws pcl::Error with a message about what is refused: when a running
   // execution uses the window, and when any execution runs.
   void RefuseIfUsed( const ImageWindow& window, const char* what ) const;
   void RefuseWhileRunning( const char* what ) const;

   // Called when an execution begins (ended is null) and when it ends.
   using Observer = std::function<void( View& view, const ExecutionEnd* ended )>;
   void SetObserver( Observer observer ) { m_observer = std::move( observer ); }

private:
   struct Running
   {
      View* view;
      const ImageWindow* mask;
   };

   std::vector<Running> m_running;
   Observer m_observer;
};

} // namespace corvane_host
