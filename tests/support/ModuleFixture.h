#pragma once

// Installs the Corvane module in this process (mode 0: module, process,
// parameters, interface) the first time it is called; later calls do nothing.
// The objects live for the rest of the process, as in a host.
void InstallCorvaneModuleOnce();
