/*
 * Tests String, which holds UTF-16, and IsoString, which holds 8-bit text. The checks cover UTF-8
 * conversion both ways, replacement of malformed input by U+FFFD, buffers shared between copies,
 * terminated empty text, and concatenation.
 */
#include "platform/IsoString.h"
#include "platform/String.h"

#include <gtest/gtest.h>

namespace
{

TEST( StringTest, UTF8RoundTripsThroughUTF16 )
{
   struct Case
   {
      const char* utf8;
      std::u16string utf16;
   };
   // Each case must survive the conversion to UTF-16 and back unchanged. A four-byte sequence
   // becomes two UTF-16 units.
   const Case cases[] = {
      { "", u"" },
      { "Corvane", u"Corvane" },
      { "\xC3\xA9toile", u"\u00E9toile" },                // two-byte sequence
      { "\xE2\x82\xAC 5", u"\u20AC 5" },                  // three-byte sequence
      { "\xF0\x9F\x96\x8C", std::u16string{ 0xD83D, 0xDD8C } },  // surrogate pair
   };
   for ( const Case& c : cases )
   {
      pcl::String text( c.utf8 );
      EXPECT_EQ( std::u16string( text.View() ), c.utf16 ) << c.utf8;
      EXPECT_EQ( text.ToUTF8().ToStdString(), c.utf8 );
   }
}

TEST( StringTest, MalformedTextBecomesReplacementCharacters )
{
   struct Case
   {
      const char* name;
      std::string utf8;
      std::u16string utf16;
   };
   // In every case here, each byte of a rejected sequence becomes its own U+FFFD, so a two-byte
   // truncated sequence gives two replacements and not one.
   const Case cases[] = {
      { "stray continuation byte", "a\x80z", u"a\uFFFDz" },
      { "truncated sequence", "a\xE2\x82", u"a\uFFFD\uFFFD" },
      { "overlong encoding", "\xC0\xAF", u"\uFFFD\uFFFD" },
      { "encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD" },
   };
   for ( const Case& c : cases )
      EXPECT_EQ( std::u16string( pcl::String::UTF8ToUTF16( c.utf8 ).View() ), c.utf16 ) << c.name;

   std::u16string unpaired{ u'a', char16_t( 0xD800 ), u'b' };
   // An unpaired high surrogate is written as EF BF BD, the UTF-8 form of U+FFFD. The literal is
   // split so that b is not read as a further hex digit of \xBD.
   EXPECT_EQ( pcl::String( std::u16string_view( unpaired ) ).ToUTF8().ToStdString(), "a\xEF\xBF\xBD" "b" );
}

TEST( StringTest, CopiesShareOneBufferAndAppendingDetaches )
{
   pcl::IsoString original = "painting";
   pcl::IsoString copy = original;
   EXPECT_TRUE( copy.IsAliasOf( original ) );
   // Aliasing means both strings expose the very same character pointer.
   EXPECT_EQ( copy.CString(), original.CString() );

   copy += " tool";

   EXPECT_FALSE( copy.IsAliasOf( original ) );
   EXPECT_EQ( original, "painting" );
   EXPECT_EQ( copy, "painting tool" );
   // The appended text is still terminated at Length.
   EXPECT_EQ( copy.CString()[copy.Length()], '\0' );
}

TEST( StringTest, EmptyStringsHaveATerminatedText )
{
   pcl::IsoString empty;
   pcl::String wide;
   EXPECT_TRUE( empty.IsEmpty() );
   EXPECT_STREQ( empty.CString(), "" );
   EXPECT_EQ( wide.CString()[0], u'\0' );
   // Two separately built empty strings do not share a buffer.
   EXPECT_FALSE( empty.IsAliasOf( pcl::IsoString() ) );
}

TEST( StringTest, ConcatenationAndEquality )
{
   pcl::String reason = pcl::String( "Corvane" ) + pcl::String( " instances" );
   EXPECT_EQ( reason, pcl::String( u"Corvane instances" ) );
   EXPECT_FALSE( reason == pcl::String( "Corvane" ) );
   EXPECT_EQ( pcl::IsoString( "a" ) + "bc", "abc" );
}

} // namespace
