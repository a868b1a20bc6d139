#pragma once

#include "files/ChildProcess.h"
#include "imagefiles/FitsImageFile.h"
#include "imagefiles/reading/ReadingProtocol.h"

#include <mutex>
#include <string>

namespace corvane_host
{

// The program started as the reader process: corvane-host itself. Its main
// sets "/proc/self/exe" (the very program running, even once its file has
// been replaced); a program that links the host's code but is not
// corvane-host (a test, a benchmark) sets the built corvane-host.
void SetFitsReaderProgram( const std::string& path );

// Starts the reader process (see ReadingProtocol) ahead of the first read,
// so that no read waits for a program to start; quietly does nothing when it
// runs or cannot be started (the read then says why). The reader is started
// by the first read otherwise, and again after it has gone. Call it from a
// thread that lives as long as the program: the reader ends with the thread
// that started it.
void StartFitsReader();

// One file being read by a worker of the reader process, which holds the
// file, the shared memory and the reply pipe's write end (copies: the caller
// closes its own). One at a time: a read while another runs is refused.
class FitsReadJob
{
public:
   // Hands the descriptors to a new worker (the reader started first when it
   // does not run, and replaced when it is stopped or does not answer).
   // Throws pcl::Error naming the path when it cannot; while it waits for
   // the reader, `waiting` is called as the read calls it (see
   // ReadFitsImage), and pcl::ProcessAborted thrown when it asks.
   FitsReadJob( int file, int memory, int reply, const std::string& path, const FitsReadWaiting& waiting );

   // Ends the worker and waits for its end when Wait has not.
   ~FitsReadJob();

   FitsReadJob( const FitsReadJob& ) = delete;
   FitsReadJob& operator=( const FitsReadJob& ) = delete;

   // Ends the worker at once (SIGKILL); Wait then tells its end.
   void Kill();

   // Waits for the worker's end. A reader that no longer answers, or is
   // stopped, is ended with its worker, which then counts as killed.
   ChildEnd Wait();

private:
   std::unique_lock<std::mutex> m_turn;
   fits_reader::RequestNumber m_number = 0;
   bool m_waited = false;
};

} // namespace corvane_host
