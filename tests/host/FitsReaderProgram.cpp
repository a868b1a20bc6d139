// The host tests read FITS files as corvane-host does, in a child process
// running the built corvane-host.

#include "imagefiles/reading/HostReadJob.h"

namespace
{

const bool readerProgramSet = ( corvane_host::SetFitsReaderProgram( CORVANE_HOST_PROGRAM ), true );

} // namespace
