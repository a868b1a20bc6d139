// Texts as messages echo them: control characters escaped, long texts cut
// between characters with their length said.

#include "core/MessageText.h"

#include <gtest/gtest.h>

namespace
{

using namespace corvane_host;

TEST( MessageText, ControlCharactersAreEscapedAndQuotesOnlyWhenQuoted )
{
   const std::string text = "a\x1b[31m\"b\\\x7f\xc2\x9b\xc3\xa9";  // ESC, DEL, CSI (C1), then é
   EXPECT_EQ( Escaped( text ), "a\\u001b[31m\"b\\\\u007f\\u009b\xc3\xa9" );
   EXPECT_EQ( Quoted( text ), "\"a\\u001b[31m\\\"b\\\\\\u007f\\u009b\xc3\xa9\"" );
}

TEST( MessageText, LongTextsAreCutBetweenCharacters )
{
   const std::string fits( excerptBytes, 'a' );
   EXPECT_EQ( Excerpt( fits ), fits );
   // An é across the cut is left out whole.
   const std::string across = std::string( excerptBytes - 1, 'a' ) + "\xc3\xa9" + "tail";
   EXPECT_EQ( Excerpt( across ), std::string( excerptBytes - 1, 'a' ) + "... (205 bytes)" );
   EXPECT_EQ( Shown( std::string( 1000, '\x1b' ) ),
              [] {
                 std::string escaped;
                 for ( std::size_t i = 0; i < excerptBytes; ++i )
                    escaped += "\\u001b";
                 return escaped + "... (1000 bytes)";
              }() );
}

} // namespace
