/*
 * Splits a script text into its commands, one per nonblank line, keeping each command's line
 * number for error reports.
 */
#include "script/ScriptLines.h"

#include <sstream>

namespace corvane_host
{

std::vector<ScriptLine> ReadScriptLines( const std::string& text )
{
   std::vector<ScriptLine> lines;
   std::istringstream input( text );
   std::string line;
   // The number counts every line, including the skipped ones, so it matches the line in the file.
   for ( int number = 1; std::getline( input, line ); ++number )
   {
      // Drops everything from '#' on; "open w x.fits # c" gives the words open, w and x.fits.
      std::istringstream words( line.substr( 0, line.find( '#' ) ) );
      ScriptLine command{ number, {} };
      for ( std::string word; words >> word; )
         command.words.push_back( word );
      if ( !command.words.empty() )
         lines.push_back( std::move( command ) );
   }
   return lines;
}

} // namespace corvane_host
