#pragma once

#include "files/ChildProcess.h"
#include "imagefiles/reading/ImageShape.h"

#include "platform/Error.h"

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

namespace corvane_host
{

// What the host and the reader process that reads FITS files for it agree
// on. The reader is corvane-host started once with the internal command word
// below and the host's process id, holding one end of a socket pair (made
// with SOCK_SEQPACKET) as descriptor 3. It forks a worker for each file,
// which holds the file, a shared memory file for the samples and the write
// end of a pipe for its reply as descriptors 3, 4 and 5, and nothing else.
//
// The exchange on the socket, in the reader's two states. Each request
// carries a number N (the host counts them from 1), and each answer the
// number of the request it answers.
//
//   Idle:
//     "read N", FAULT, PATH (three lines) with the three descriptors:
//         starts worker N on them, answers "started N" and watches it;
//         or answers "error N WHY" and stays idle.
//     "kill N": ignored (worker N has ended already).
//   Watching worker N:
//     "kill N": ends worker N (SIGKILL).
//     "kill M", another number: ignored.
//     "read M": answers "error M the reader is busy".
//     Worker N ends: answers "ended N status S" or "ended N signal S", and
//         is idle again.
//   Either: the host closes its end: ends its worker, and itself.
//
// A request it cannot parse the reader answers "error 0 the request was
// malformed". The host takes an answer only when it carries the number of
// the request it waits on, and ignores others, so that an answer it was too
// late for can never be taken for a later request's. A reader that does not
// answer in time, or is stopped, the host ends; the next read starts another.
//
// FAULT is the fault testing aid's word (see HostReadJob), PATH the file's
// path, for messages.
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

// Where a worker forked ahead of its file keeps the write end of its
// lifeline (a pipe whose read end the reader watches, which closes as the
// worker ends) and its socket to the reader, on which its file comes.
constexpr int lifelineDescriptor = replyDescriptor + 1;
constexpr int jobDescriptor = lifelineDescriptor + 1;

// The most descriptors the reader and its workers hold at once: the standard
// three, the reader's socket, a request's three and a new spare worker's
// socket pair and pipe, all held as the reader forks that spare; and one
// more, as the spare then places its two at their numbers through copies
// above them (see CopiesAbove). With a lower limit of open descriptors
// (ulimit -n) the host refuses to read, saying so.
constexpr int descriptorsNeeded = 3 + 1 + 3 + 4 + 1;

constexpr std::size_t mebibyte = std::size_t( 1 ) << 20;

using RequestNumber = unsigned long long;

// A request as the reader receives it.
struct Request
{
   enum class Kind
   {
      Read,
      Kill
   };
   Kind kind = Kind::Read;
   RequestNumber number = 0;
   std::string fault;  // of a read
   std::string path;
};

std::string ReadRequest( RequestNumber number, const std::string& fault, const std::string& path );
std::string KillRequest( RequestNumber number );
std::optional<Request> ParseRequest( const std::string& text );

// An answer as the host receives it.
struct Answer
{
   enum class Kind
   {
      Started,
      Error,
      Ended
   };
   Kind kind = Kind::Started;
   RequestNumber number = 0;
   std::string why;  // of an error
   ChildEnd end;     // of an end
};

std::string StartedAnswer( RequestNumber number );
std::string ErrorAnswer( RequestNumber number, const std::string& why );
// "ended N status S" or "ended N signal S" for a worker's wait status.
std::string EndedAnswer( RequestNumber number, int waitStatus );
std::optional<Answer> ParseAnswer( const std::string& text );

// The worker's limits, which follow what the file holds. Before the
// image's size is known (as the worker walks the headers, sums the data and
// walks the tiles, each in one pass over the file) its address space is what
// it held as it started plus HeaderRoom(fileBytes), its processor time and
// the time the host waits for it HeaderSeconds(fileBytes). Once the shape
// line has come: that plus the image's bytes plus DecodingRoom(shape), and
// Seconds(fileBytes, shape).
constexpr std::size_t headerRoom = 256 * mebibyte;
constexpr long headerSeconds = 5;

// How often a wait on the reader or its worker calls `waiting` (see
// ReadFitsImage) and looks whether the reader is stopped.
constexpr std::chrono::milliseconds waitingInterval( 100 );

// A slow machine reads 4 MiB a second of a file or an image.
constexpr std::size_t bytesPerSecond = 4 * mebibyte;

// headerRoom, and the file's bytes: the walks hold a tile at a time, which
// may be as large as the file.
std::size_t HeaderRoom( std::size_t fileBytes );

// headerSeconds, and 1 s more per 4 MiB of the file.
long HeaderSeconds( std::size_t fileBytes );

// The FITS library's working room as it decodes: a fixed part, and per
// sample of a tile the tile's decoded samples, its code and the decoders'
// buffers as 64-bit values (a few of each).
std::size_t DecodingRoom( const FitsImageShape& shape );

// HeaderSeconds(fileBytes), and 1 s more per 4 MiB of the image (and 1 s).
long Seconds( std::size_t fileBytes, const FitsImageShape& shape );

std::string ShapeLine( const FitsImageShape& shape );

// The shape a line gives, when it is a well-formed shape line of an
// encoding read and of axes an image may have.
std::optional<FitsImageShape> ParseShapeLine( const std::string& line );

constexpr const char* doneLine = "done\n";
constexpr const char* samplesLine = "samples\n";
constexpr const char* errorPrefix = "error ";

} // namespace fits_reader

// "Cannot read FITS file 'PATH': WHY", the reason as given, its full stop
// included.
pcl::Error CannotReadFits( const std::string& path, const std::string& why );

// "Cannot read FITS file 'PATH': damaged or unreadable data (CAUSE)."
pcl::Error UnreadableFitsData( const std::string& path, const std::string& cause );

} // namespace corvane_host
