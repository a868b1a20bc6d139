#pragma once

#include <string>
#include <vector>

namespace corvane_host
{

// One command of an event script: its words and the line it is on.
struct ScriptLine
{
   int number = 0;
   std::vector<std::string> words;
};

// The commands of a script text: one per line, words separated by blanks,
// '#' starting a comment; blank and comment lines are skipped.
std::vector<ScriptLine> ReadScriptLines( const std::string& text );

} // namespace corvane_host
