#pragma once

// Texts from files, scripts and command lines as messages echo them: never a
// control character raw on a terminal, never a text of any length.

#include <string>
#include <string_view>

namespace corvane_host
{

// Text in double quotes, with quotes, backslashes and control characters
// (C0, DEL and C1) escaped, so that a name read from a file cannot reach a
// terminal raw.
std::string Quoted( std::string_view text );

// The text with its control characters escaped as Quoted escapes them, and
// nothing else changed.
std::string Escaped( std::string_view text );

// At most excerptBytes of the text, cut between characters, followed by
// "... (N bytes)" when it was longer.
constexpr std::size_t excerptBytes = 200;
std::string Excerpt( std::string_view text );

// A word or a text inside a message: its excerpt, escaped.
std::string Shown( std::string_view text );

} // namespace corvane_host
