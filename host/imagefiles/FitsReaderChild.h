#pragma once

namespace corvane_host
{

// The reader child's side (see FitsReaderProtocol): corvane-host started as
// `corvane-host internal-fits-reader HOSTPID PATH` by the host, never by a
// person. It ends with the host (SIGKILL when the host goes), sets its
// limits, no core dumps, decodes the file it was handed into the shared
// memory it was handed and replies; it touches nothing else. The exit
// status: 0 once it has replied, 2 when not started as the host starts it.
int RunFitsReaderChild( int argc, char** argv );

} // namespace corvane_host
