#pragma once

namespace corvane_host
{

// The reader process's side (see ReadingProtocol): corvane-host started as
// `corvane-host internal-fits-reader HOSTPID` by the host, never by a person.
// It ends with the host (SIGKILL when the host goes, and when the host closes
// its socket), makes no core dumps, and forks a worker for each file the host
// hands it (see WorkerMain); it reads no file itself. The exit status:
// 0 once the host has gone, 2 when not started as the host starts it.
int RunFitsReader( int argc, char** argv );

} // namespace corvane_host
