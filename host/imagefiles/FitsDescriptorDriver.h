#pragma once

#include <string>

namespace corvane_host
{

// cfitsio reads and writes files this host opened itself, through a driver of
// its own (registered with cfitsio on first use): the name DescriptorUrl(d)
// stands for the open descriptor d, which cfitsio neither opens nor closes.
// So a file is checked once and opened once, and an output can be an unnamed
// temporary file.
std::string DescriptorUrl( int descriptor );

// The system error (errno) of the last read or write through the driver that
// failed, 0 when none has; ClearDescriptorError() resets it.
int LastDescriptorError();
void ClearDescriptorError();

} // namespace corvane_host
