#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace pcl
{

class StatusMonitor;

// Receives the progress of a status monitor. Updated() returns true when the
// user has asked to abort; the monitor then raises ProcessAborted.
class StatusCallback
{
public:
   virtual ~StatusCallback() = default;
   virtual void Initialized( const StatusMonitor& ) {}
   virtual bool Updated( const StatusMonitor& ) = 0;
   virtual void Completed( const StatusMonitor& ) {}
};

// Progress of one long operation on an image: a text, a total number of
// steps and the count of steps done.
class StatusMonitor
{
public:
   // How often, at most, an update reaches the callback between the total's.
   static constexpr std::chrono::milliseconds refreshInterval{ 250 };

   void SetCallback( StatusCallback* callback ) { m_callback = callback; }
   StatusCallback* Callback() const { return m_callback; }

   void Initialize( std::string info, size_t total );

   // One step done: counts it and updates the callback when the total is
   // reached or an update is due. Throws ProcessAborted after a user abort.
   StatusMonitor& operator++();

   // Reports the current count to the callback now.
   void Update();

   const std::string& Info() const { return m_info; }
   size_t Count() const { return m_count; }
   size_t Total() const { return m_total; }

private:
   StatusCallback* m_callback = nullptr;
   std::string m_info;
   size_t m_total = 0;
   size_t m_count = 0;
   std::chrono::steady_clock::time_point m_lastUpdate{};
};

} // namespace pcl
