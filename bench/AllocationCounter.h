#pragma once

#include <cstddef>

// The bytes this program holds through operator new, counted by the global
// allocation functions that AllocationCounter.cpp puts in place, and the
// highest count since the last reset. Single-threaded use.
namespace allocationcounter
{

std::size_t CurrentBytes();

// Starts a new peak at the current count.
void ResetPeak();
std::size_t PeakBytes();

// The peak reached while f runs, above the count when it started.
template <class F>
std::size_t PeakAddedBy( F&& f )
{
   const std::size_t before = CurrentBytes();
   ResetPeak();
   f();
   return PeakBytes() - before;
}

} // namespace allocationcounter
