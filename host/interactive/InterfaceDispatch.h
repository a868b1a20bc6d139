#pragma once

#include "platform/ExceptionReport.h"

#include <utility>

namespace corvane_host
{

// Binds the host's own copy of the platform to the host's functions, so that
// the platform code the host runs (the dispatch's error report, message
// boxes) reaches this host. Done once; safe to call again.
void BindHostPlatform();

// Calls an operation of an interface as the platform's dispatch does: an
// exception that leaves it is classified and reported to the user through
// "Global/ReportError" (a fatal error passes on; nothing else does, the
// report included, even when memory is exhausted). True when the operation
// returned normally. Every call of the host into an interface goes through
// here.
template <class Operation>
bool CallInterface( Operation&& operation )
{
   try
   {
      BindHostPlatform();
      operation();
      return true;
   }
   catch ( ... )
   {
      pcl::HandleCaughtException();
      return false;
   }
}

// Runs an operation a person (or a script) asked the host for; what it
// throws is reported to the user as the dispatch reports it. True when it
// succeeded.
template <class Operation>
bool RunReported( Operation&& operation )
{
   return CallInterface( std::forward<Operation>( operation ) );
}

} // namespace corvane_host
