#pragma once

namespace test
{

// While one lives, the allocations of its thread are not counted by a test
// that makes the n-th allocation fail: the test host's records of what the
// module asked for are the test's own bookkeeping, not work of the host.
class UncountedAllocations
{
public:
   UncountedAllocations() { ++t_depth; }
   ~UncountedAllocations() { --t_depth; }

   UncountedAllocations( const UncountedAllocations& ) = delete;
   UncountedAllocations& operator=( const UncountedAllocations& ) = delete;

   static bool Active() { return t_depth > 0; }

private:
   static inline thread_local int t_depth = 0;
};

} // namespace test
