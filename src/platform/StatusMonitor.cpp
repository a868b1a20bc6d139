/*
 * Initialize resets the count and the clock and notifies the callback. Each ++ counts a step and
 * calls Update when the total is reached or 250 ms have passed. Update restarts the clock, raises
 * ProcessAborted on an abort answer and reports completion.
 */
#include "platform/StatusMonitor.h"

#include "platform/Error.h"

namespace pcl
{

void StatusMonitor::Initialize( std::string info, size_t total )
{
   m_info = std::move( info );
   m_total = total;
   m_count = 0;
   m_lastUpdate = std::chrono::steady_clock::now();
   if ( m_callback != nullptr )
      m_callback->Initialized( *this );
}

StatusMonitor& StatusMonitor::operator++()
{
   ++m_count;
   // With a total of 100, the 100th step always reports, even 10 ms after the last update, so
   // completion is never missed.
   if ( m_count == m_total || std::chrono::steady_clock::now() - m_lastUpdate >= refreshInterval )
      Update();
   return *this;
}

void StatusMonitor::Update()
{
   // The clock restarts even without a callback, so the next ++ still waits a full interval.
   m_lastUpdate = std::chrono::steady_clock::now();
   if ( m_callback == nullptr )
      return;
   if ( m_callback->Updated( *this ) )
      throw ProcessAborted();
   if ( m_count == m_total )
      m_callback->Completed( *this );
}

} // namespace pcl
