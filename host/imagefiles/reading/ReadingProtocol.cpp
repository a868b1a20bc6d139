/*
 * Writes and parses the lines exchanged by the host, the reader and its workers, and derives a
 * worker's room and time from the file's size and the image's shape. Requests and answers all
 * start "WORD NUMBER", which ParseMessage splits; a read request adds FAULT and PATH as two more
 * lines. The error builders at the end form the messages the host reports.
 */
#include "imagefiles/reading/ReadingProtocol.h"

#include "imagefiles/FitsEncodings.h"

#include <charconv>
#include <climits>
#include <sstream>

#include <sys/wait.h>

namespace corvane_host
{

namespace fits_reader
{

namespace
{

constexpr const char* readWord = "read";
constexpr const char* killWord = "kill";
constexpr const char* startedWord = "started";
constexpr const char* errorWord = "error";
constexpr const char* endedWord = "ended";

// A line "WORD NUMBER" and what follows the number there.
struct Message
{
   std::string word;
   RequestNumber number = 0;
   std::string rest;
};

// A sign, no digits or a number too large for RequestNumber fails; whatever follows the digits,
// even a blank, is kept in rest for the caller: "error 7 busy" gives rest " busy".
std::optional<Message> ParseMessage( const std::string& line )
{
   const std::size_t blank = line.find( ' ' );
   if ( blank == std::string::npos )
      return std::nullopt;
   Message message{ line.substr( 0, blank ), 0, {} };
   const char* const end = line.data() + line.size();
   const auto [stop, error] = std::from_chars( line.data() + blank + 1, end, message.number );
   if ( error != std::errc() )
      return std::nullopt;
   message.rest.assign( stop, end );
   return message;
}

std::string Line( const char* word, RequestNumber number )
{
   return std::string( word ) + ' ' + std::to_string( number );
}

} // namespace

std::string ReadRequest( RequestNumber number, const std::string& fault, const std::string& path )
{
   return Line( readWord, number ) + '\n' + fault + '\n' + path;
}

std::string KillRequest( RequestNumber number )
{
   return Line( killWord, number );
}

// A kill is one line with nothing after the number; a read needs two newlines, with FAULT between
// them and PATH after: "read 4\nnone\n/a/b" gives fault "none" and path "/a/b".
std::optional<Request> ParseRequest( const std::string& text )
{
   const std::size_t first = text.find( '\n' );
   const std::optional<Message> message = ParseMessage( text.substr( 0, first ) );
   if ( !message || !message->rest.empty() )
      return std::nullopt;
   if ( message->word == killWord && first == std::string::npos )
      return Request{ Request::Kind::Kill, message->number, {}, {} };
   const std::size_t second = first == std::string::npos ? first : text.find( '\n', first + 1 );
   if ( message->word != readWord || second == std::string::npos )
      return std::nullopt;
   return Request{ Request::Kind::Read, message->number, text.substr( first + 1, second - first - 1 ),
                   text.substr( second + 1 ) };
}

std::string StartedAnswer( RequestNumber number )
{
   return Line( startedWord, number );
}

std::string ErrorAnswer( RequestNumber number, const std::string& why )
{
   return Line( errorWord, number ) + ' ' + why;
}

// Any end not by a signal is given as an exit code: a worker that calls exit(1) gives "ended N
// status 1".
std::string EndedAnswer( RequestNumber number, int waitStatus )
{
   if ( WIFSIGNALED( waitStatus ) )
      return Line( endedWord, number ) + " signal " + std::to_string( WTERMSIG( waitStatus ) );
   return Line( endedWord, number ) + " status " + std::to_string( WEXITSTATUS( waitStatus ) );
}

std::optional<Answer> ParseAnswer( const std::string& text )
{
   const std::optional<Message> message = ParseMessage( text );
   if ( !message )
      return std::nullopt;
   Answer answer{ Answer::Kind::Started, message->number, {}, {} };
   if ( message->word == startedWord && message->rest.empty() )
      return answer;
   // The reason follows one blank and may not be empty, so "error 3 " fails.
   if ( message->word == errorWord && message->rest.size() > 1 && message->rest[0] == ' ' )
   {
      answer.kind = Answer::Kind::Error;
      answer.why = message->rest.substr( 1 );
      return answer;
   }
   std::istringstream words( message->rest );
   std::string how, more;
   // Exactly two words follow the number: "ended 5 signal 9" gives bySignal true and number 9, and
   // a third word fails.
   if ( message->word == endedWord && words >> how >> answer.end.number && ( how == "status" || how == "signal" )
        && !( words >> more ) )
   {
      answer.kind = Answer::Kind::Ended;
      answer.end.bySignal = how == "signal";
      return answer;
   }
   return std::nullopt;
}

// A tile of 1,000,000 samples adds 32,000,000 bytes to the fixed 256 MiB.
std::size_t DecodingRoom( const FitsImageShape& shape )
{
   return 256 * mebibyte + 32 * std::size_t( shape.tileSamples );
}

std::size_t HeaderRoom( std::size_t fileBytes )
{
   return headerRoom + fileBytes;
}

// A 10 MiB file gives 5 + 2 (10 / 4, truncated) = 7 seconds.
long HeaderSeconds( std::size_t fileBytes )
{
   return headerSeconds + long( fileBytes / bytesPerSecond );
}

// A 16 MiB image from that 10 MiB file gives 7 + 4 + 1 = 12 seconds.
long Seconds( std::size_t fileBytes, const FitsImageShape& shape )
{
   return HeaderSeconds( fileBytes ) + long( shape.Bytes() / bytesPerSecond ) + 1;
}

std::string ShapeLine( const FitsImageShape& shape )
{
   return "shape " + std::to_string( shape.bitpix ) + ' ' + std::to_string( shape.width ) + ' '
          + std::to_string( shape.height ) + ' ' + std::to_string( shape.planes ) + ' '
          + std::to_string( shape.tileSamples ) + '\n';
}

std::optional<FitsImageShape> ParseShapeLine( const std::string& line )
{
   std::istringstream words( line );
   std::string word, rest;
   FitsImageShape shape;
   if ( !( words >> word >> shape.bitpix >> shape.width >> shape.height >> shape.planes >> shape.tileSamples )
        || word != "shape" || words >> rest )
      return std::nullopt;
   long samples = 0;
   // Each axis must fit the int AdoptedImage casts it to, and the sample count must stay at most
   // LONG_MAX / 8, leaving room for 8-byte samples in Bytes(); a tile may not hold more samples
   // than the image.
   if ( !IsReadFitsEncoding( shape.bitpix ) || shape.width < 1 || shape.height < 1 || shape.planes < 1
        || shape.width > INT_MAX || shape.height > INT_MAX || shape.planes > INT_MAX || shape.tileSamples < 0
        || __builtin_mul_overflow( shape.width, shape.height, &samples )
        || __builtin_mul_overflow( samples, shape.planes, &samples ) || samples > LONG_MAX / 8
        || shape.tileSamples > samples )
      return std::nullopt;
   return shape;
}

} // namespace fits_reader

pcl::Error CannotReadFits( const std::string& path, const std::string& why )
{
   return pcl::Error( "Cannot read FITS file '" + path + "': " + why );
}

// The cause is wrapped in parentheses, and the full stop that CannotReadFits expects its reason to
// carry is added here.
pcl::Error UnreadableFitsData( const std::string& path, const std::string& cause )
{
   return CannotReadFits( path, "damaged or unreadable data (" + cause + ")." );
}

} // namespace corvane_host
