#pragma once

#include "commands/CommandLine.h"

namespace corvane_host
{

// corvane-host execute INSTANCE.json IMAGE.fits -o OUT.fits [--mask MASK.fits]
//                      [--mask-inverted] [--mask-disabled]
// Opens the image in a window (and the mask in a window set as its mask),
// restores the stored instance through its process, executes it on the main
// view and writes the result. Throws UsageError or pcl::Error; writes nothing
// on failure.
int RunExecute( const CommandLine& line );

} // namespace corvane_host
