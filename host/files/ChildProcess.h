#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

namespace corvane_host
{

// How a child process ended: by exit with a status, or by a signal.
struct ChildEnd
{
   bool bySignal = false;
   int number = 0;  // the exit status, or the signal

   bool ExitedCleanly() const { return !bySignal && number == 0; }
};

// A program running as a child of this process, in a process group of its
// own (the terminal's Ctrl+C reaches this process only, which decides),
// with every signal at its default action and none blocked. It never
// outlives this object unreaped: the destructor ends it (SIGKILL) and
// waits for it when Wait has not.
class ChildProcess
{
public:
   // A descriptor of this process that the child gets as number `as`.
   struct Handed
   {
      int descriptor;
      int as;
   };

   // Starts program with the arguments (argv[0] first), the handed
   // descriptors under their numbers, standard input, output and error on
   // /dev/null, and no other descriptor than those not marked close-on-exec.
   // Throws pcl::Error when the system cannot start it.
   ChildProcess( const std::string& program, const std::vector<std::string>& arguments,
                 const std::vector<Handed>& handed );
   ~ChildProcess();

   ChildProcess( const ChildProcess& ) = delete;
   ChildProcess& operator=( const ChildProcess& ) = delete;

   pid_t Id() const { return m_id; }

   // Ends it at once (SIGKILL); it is reaped by Wait.
   void Kill();

   // Waits for its end and reaps it.
   ChildEnd Wait();

private:
   pid_t m_id = -1;
   bool m_reaped = false;
};

// "SIGSEGV", "SIGXCPU", ... for a signal number.
std::string SignalName( int signal );

} // namespace corvane_host
