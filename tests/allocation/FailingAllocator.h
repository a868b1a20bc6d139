#pragma once

#include <functional>

// This program replaces the global allocation functions: while a
// FailedAllocation lives, the n-th allocation that the program's own code
// (the host, the platform, the standard library) makes on the thread that
// armed it fails with std::bad_alloc, as when memory runs out there. The
// allocations a test makes for its own bookkeeping, while a
// test::UncountedAllocations lives, are not counted.
//
// Allocations that Qt makes in its own code (its libraries and plugins) are
// never failed: Qt is built without exceptions, so it cannot recover from
// one, and the host does not expect it to: it makes sure of Qt's memory
// before starting Qt's work. That check is an allocation of the host's own,
// so it fails in its turn.
class FailedAllocation
{
public:
   // Arms the failure of the n-th counted allocation from now (n >= 1).
   explicit FailedAllocation( long n );
   // Disarms it.
   ~FailedAllocation();

   FailedAllocation( const FailedAllocation& ) = delete;
   FailedAllocation& operator=( const FailedAllocation& ) = delete;

   // Whether the n-th allocation came (and failed) while armed.
   bool Happened() const;

   // The allocations counted since it was armed, a failed one included.
   long Counted() const;
};

// For n = 1, 2, ...: runs the operation with the n-th allocation failing,
// then, disarmed, the check (given whether the operation threw), until the
// operation runs with no allocation failing.
void ForEachFailingAllocation( const std::function<void()>& operation, const std::function<void( bool threw )>& check );
