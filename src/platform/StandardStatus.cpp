/*
 * Forwards each monitor event to the host's status report, with the monitor's text, count and
 * total. Only Updated passes the host's answer back; a StatusMonitor treats true as an abort
 * request. Console's two calls forward to the host unchanged.
 */
#include "platform/StandardStatus.h"

#include "platform/HostServices.h"

namespace pcl
{

namespace
{

bool Report( StatusEvent event, const StatusMonitor& monitor )
{
   return Host().statusReport( event, monitor.Info().c_str(), monitor.Count(), monitor.Total() );
}

} // namespace

void StandardStatus::Initialized( const StatusMonitor& monitor )
{
   Report( StatusEvent::Initialized, monitor );
}

bool StandardStatus::Updated( const StatusMonitor& monitor )
{
   return Report( StatusEvent::Updated, monitor );
}

void StandardStatus::Completed( const StatusMonitor& monitor )
{
   Report( StatusEvent::Completed, monitor );
}

void Console::EnableAbort()
{
   Host().consoleEnableAbort();
}

void Console::DisableAbort()
{
   Host().consoleDisableAbort();
}

} // namespace pcl
