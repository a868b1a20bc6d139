#pragma once

#include "platform/StatusMonitor.h"

namespace pcl
{

// Reports a status monitor's progress on the host's console; answers the
// user's abort request (while the console lets the user abort).
class StandardStatus : public StatusCallback
{
public:
   void Initialized( const StatusMonitor& monitor ) override;
   bool Updated( const StatusMonitor& monitor ) override;
   void Completed( const StatusMonitor& monitor ) override;
};

// The host's console.
class Console
{
public:
   // Lets the user abort the running process, until DisableAbort.
   static void EnableAbort();
   static void DisableAbort();
};

} // namespace pcl
