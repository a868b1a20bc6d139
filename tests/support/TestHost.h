#pragma once

#include "platform/PixelTraitsLUT.h"

namespace test
{

// Installs the 8 and 16-bit sample conversion tables, as a host does when it
// initialises the module. Safe to call any number of times.
void InstallConversionTables();

} // namespace test
