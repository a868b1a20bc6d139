#pragma once

#include "files/RegularFiles.h"

#include <optional>
#include <string>
#include <vector>

namespace corvane_host
{

// A message between two processes over a local socket pair made with
// SOCK_SEQPACKET (each message arrives whole, in order): a short text and
// the open descriptors sent along with it.
struct SocketMessage
{
   std::string text;
   std::vector<FileDescriptor> descriptors;
};

// Sends text, and copies of the descriptors; false when the peer is gone or
// the system refuses (never SIGPIPE).
bool SendSocketMessage( int socket, const std::string& text, const std::vector<int>& descriptors = {} );

// Whether a socket has a message (or its peer has closed it) within a wait.
enum class Readiness
{
   Readable,
   TimedOut,
   Failed,  // the system failed the wait
};

// Waits at most `milliseconds` (-1: as long as it takes) until the socket has
// a message or is closed.
Readiness WaitReadable( int socket, int milliseconds );

// The next message, waiting for it at most `milliseconds` (-1: as long as it
// takes); none when the peer is gone, the time has passed or the system
// fails. A message longer than any sent here, or with more descriptors than
// may come, arrives with an empty text and no descriptors.
std::optional<SocketMessage> ReceiveSocketMessage( int socket, int milliseconds = -1 );

} // namespace corvane_host
