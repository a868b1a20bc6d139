#pragma once

#include "files/ChildProcess.h"
#include "imagefiles/FitsImageFile.h"

#include "platform/Error.h"

#include <cstddef>
#include <optional>
#include <string>

namespace corvane_host
{

// What the host and the reader process that reads FITS files for it agree
// on. The reader is corvane-host started once with the internal command word
// below and the host's process id, holding one end of a socket pair (made
// with SOCK_SEQPACKET) as descriptor 3. For each file the host sends it a
// request, "read", the fault testing aid's word and the file's path (for
// messages) on three lines, with three descriptors: the file, a shared memory
// file for the samples, and the write end of a pipe for the reply. The reader
// forks a worker that holds them as descriptors 3, 4 and 5 and nothing else,
// and answers "started" (or "error " and why it could not). The host may then
// send "kill"; once the worker has ended, the reader says how: "ended status
// N" or "ended signal N". The reader ends when the host closes its end.
//
// The worker's reply, on the pipe, is text: a shape line once the header is
// read ("shape BITPIX WIDTH HEIGHT PLANES TILESAMPLES"), then "done" once the
// samples are in the shared memory, plane after plane, or "samples" and the
// samples themselves when the shared memory could not be made so large
// (beyond the file-size limit, which holds it too); or "error " and the
// message of the error that ended the reading.
namespace fits_reader
{

constexpr const char* command = "internal-fits-reader";

constexpr int requestDescriptor = 3;  // the reader's end of the socket

constexpr int fileDescriptor = 3;  // the worker's

constexpr int memoryDescriptor = 4;
constexpr int replyDescriptor = 5;

constexpr std::size_t mebibyte = std::size_t( 1 ) << 20;

constexpr const char* readRequest = "read";
constexpr const char* killRequest = "kill";
constexpr const char* startedAnswer = "started";

// "ended status N" or "ended signal N" for a worker's wait status, and back.
std::string EndedAnswer( int waitStatus );
std::optional<ChildEnd> ParseEndedAnswer( const std::string& answer );

// The worker's limits. Its address space is what it held as it started plus
// headerRoom while it reads the headers; then that plus the image's bytes
// plus DecodingRoom(shape). Its processor time and the time the host waits
// for it are headerSeconds, then Seconds(shape).
constexpr std::size_t headerRoom = 256 * mebibyte;
constexpr long headerSeconds = 5;

// The FITS library's working room as it decodes: a fixed part, and per
// sample of a tile the tile's decoded samples, its code and the decoders'
// buffers as 64-bit values (a few of each).
std::size_t DecodingRoom( const FitsImageShape& shape );

// headerSeconds, and 1 s more per 4 MiB of the image (and 1 s): a slow
// machine that reads 4 MiB a second still reads a sound file.
long Seconds( const FitsImageShape& shape );

std::string ShapeLine( const FitsImageShape& shape );

// The shape a line gives, when it is a well-formed shape line of an
// encoding read and of axes an image may have.
std::optional<FitsImageShape> ParseShapeLine( const std::string& line );

constexpr const char* doneLine = "done\n";
constexpr const char* samplesLine = "samples\n";
constexpr const char* errorPrefix = "error ";

} // namespace fits_reader

// "Cannot read FITS file 'PATH': damaged or unreadable data (CAUSE)."
pcl::Error UnreadableFitsData( const std::string& path, const std::string& cause );

} // namespace corvane_host
