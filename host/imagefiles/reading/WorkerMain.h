#pragma once

#include <cstddef>
#include <string>

namespace corvane_host
{

// Decodes a tiny image made here, once, as a worker would, so that every
// worker forked afterwards finds the FITS library set up and the functions
// it calls bound, instead of doing that again each time. Quietly does nothing
// when it fails.
void WarmUpFitsReading();

// The address space this process holds now.
std::size_t AddressSpaceInUse();

// A worker of the reader process (see ReadingProtocol), forked for one
// file and holding its file, shared memory and reply pipe as descriptors 3,
// 4 and 5: sets its limits (its address space: startSize, what it held
// before its file came, plus room), decodes the file into the shared memory,
// replies and exits (status 0 once it has replied). `fault` is the fault
// testing aid's word ("crash", "hang" or none).
[[noreturn]] void RunFitsReaderWorker( const std::string& path, const std::string& fault, std::size_t startSize );

} // namespace corvane_host
