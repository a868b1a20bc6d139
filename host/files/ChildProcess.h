#pragma once

#include "files/RegularFiles.h"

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

   // True while it is stopped (SIGSTOP, SIGTSTP, ...), and so answers nothing.
   bool IsStopped() const;

   // Waits for its end and reaps it.
   ChildEnd Wait();

private:
   pid_t m_id = -1;
   bool m_reaped = false;
};

// Copies of the descriptors (close-on-exec), each numbered above `highest`,
// the highest number any of them is to be placed at, so that placing each
// copy at its number (dup2) never overwrites another still to be placed.
// They take the lowest numbers free above it, so that a process needs few
// descriptors more than the highest number it places. A copy the system
// refuses (no number left under the limit, ulimit -n) is not open, errno
// saying why.
std::vector<FileDescriptor> CopiesAbove( const std::vector<int>& descriptors, int highest );

// "SIGSEGV", "SIGXCPU", ... for a signal number.
std::string SignalName( int signal );

} // namespace corvane_host
