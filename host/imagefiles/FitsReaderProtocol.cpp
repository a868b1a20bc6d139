/*
 * Writes and parses the text lines the reader and its worker send to the host, and derives the
 * worker's limits from an image's shape. EndedAnswer and ParseEndedAnswer are inverses, and so are
 * ShapeLine and ParseShapeLine.
 */
#include "imagefiles/FitsReaderProtocol.h"

#include <climits>
#include <sstream>

#include <sys/wait.h>

namespace corvane_host
{

namespace fits_reader
{

std::string EndedAnswer( int waitStatus )
{
   // Any status not ended by a signal is reported as an exit status.
   if ( WIFSIGNALED( waitStatus ) )
      return "ended signal " + std::to_string( WTERMSIG( waitStatus ) );
   return "ended status " + std::to_string( WEXITSTATUS( waitStatus ) );
}

std::optional<ChildEnd> ParseEndedAnswer( const std::string& answer )
{
   std::istringstream words( answer );
   std::string ended, how, rest;
   int number = 0;
   // A trailing word, as in "ended status 0 x", makes the answer malformed.
   if ( !( words >> ended >> how >> number ) || ended != "ended" || ( how != "status" && how != "signal" )
        || words >> rest )
      return std::nullopt;
   return ChildEnd{ how == "signal", number };
}

std::size_t DecodingRoom( const FitsImageShape& shape )
{
   // For example, 1,000,000 tile samples give 256 MiB plus 32,000,000 bytes.
   return 256 * mebibyte + 32 * std::size_t( shape.tileSamples );
}

long Seconds( const FitsImageShape& shape )
{
   // For example, a 10 MiB image gives 5 + 2 (10/4, truncated) + 1 = 8 s.
   return headerSeconds + long( shape.Bytes() / ( 4 * mebibyte ) ) + 1;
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
   // Capping samples at LONG_MAX / 8 leaves room for up to 8 bytes a sample within a long, and a
   // tile can never hold more samples than the image.
   if ( !IsReadFitsEncoding( shape.bitpix ) || shape.width < 1 || shape.height < 1 || shape.planes < 1
        || shape.width > INT_MAX || shape.height > INT_MAX || shape.planes > INT_MAX || shape.tileSamples < 0
        || __builtin_mul_overflow( shape.width, shape.height, &samples )
        || __builtin_mul_overflow( samples, shape.planes, &samples ) || samples > LONG_MAX / 8
        || shape.tileSamples > samples )
      return std::nullopt;
   return shape;
}

} // namespace fits_reader

pcl::Error UnreadableFitsData( const std::string& path, const std::string& cause )
{
   return pcl::Error( "Cannot read FITS file '" + path + "': damaged or unreadable data (" + cause + ")." );
}

} // namespace corvane_host
