#pragma once

// The global allocation functions of a test program that links
// FailingAllocation.cpp (a program of its own: they replace the standard
// ones for the whole program).

namespace test
{

// The n-th allocation of the calling thread from now on fails with
// std::bad_alloc (counting from 1); 0 lets every allocation succeed. The
// allocations made while an UncountedAllocations lives are not counted.
void FailAllocation( long n );

// Whether the allocation FailAllocation chose has failed.
bool AllocationFailed();

} // namespace test
