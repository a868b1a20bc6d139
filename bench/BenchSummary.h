#pragma once

#include <functional>
#include <vector>

// Summaries that benchmark files print once every benchmark has run (for
// example ratios between a painter and its reference loop in the same run).
namespace benchsummary
{

inline std::vector<std::function<void()>>& Printers()
{
   static std::vector<std::function<void()>> printers;
   return printers;
}

// Registers a printer; returns true so that it can initialise a static.
inline bool Register( std::function<void()> printer )
{
   Printers().push_back( std::move( printer ) );
   return true;
}

} // namespace benchsummary
