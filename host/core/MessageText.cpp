/*
 * Makes outside text fit for a message: AppendEscaped is the one loop behind Quoted and Escaped,
 * which differ only in whether quote and backslash are escaped too, and Excerpt bounds the length
 * at a character boundary.
 */
#include "core/MessageText.h"

#include <cstdio>

namespace corvane_host
{

namespace
{

std::string Escape( unsigned code )
{
   char escape[8];
   std::snprintf( escape, sizeof( escape ), "\\u%04x", code );
   return escape;
}

// Appends the text with control characters escaped, and with quote and
// backslashes escaped too unless quote is 0.
void AppendEscaped( std::string& out, std::string_view text, char quote )
{
   for ( std::size_t i = 0; i < text.size(); ++i )
   {
      const auto c = static_cast<unsigned char>( text[i] );
      // C1 controls are two bytes in UTF-8, 0xc2 then 0x80 to 0x9f, the second equal to the code
      // point; next is 0 at the end, so a final lone 0xc2 is copied as is.
      const auto next = i + 1 < text.size() ? static_cast<unsigned char>( text[i + 1] ) : 0u;
      if ( quote != 0 && ( c == static_cast<unsigned char>( quote ) || c == '\\' ) )
         ( out += '\\' ) += char( c );
      else if ( c < 0x20 || c == 0x7f )
         out += Escape( c );
      else if ( c == 0xc2 && next >= 0x80 && next <= 0x9f )  // U+0080 to U+009F in UTF-8
         out += Escape( next ), ++i;
      else
         out += char( c );
   }
}

bool IsContinuationByte( char c )
{
   return ( static_cast<unsigned char>( c ) & 0xc0 ) == 0x80;
}

} // namespace

std::string Quoted( std::string_view text )
{
   std::string quoted = "\"";
   AppendEscaped( quoted, text, '"' );
   return quoted + "\"";
}

std::string Escaped( std::string_view text )
{
   std::string escaped;
   AppendEscaped( escaped, text, 0 );
   return escaped;
}

std::string Excerpt( std::string_view text )
{
   if ( text.size() <= excerptBytes )
      return std::string( text );
   std::size_t cut = excerptBytes;
   // cut indexes the first byte dropped; backing off over continuation bytes keeps a multibyte
   // character whole.
   while ( cut > 0 && IsContinuationByte( text[cut] ) )
      --cut;
   return std::string( text.substr( 0, cut ) ) + "... (" + std::to_string( text.size() ) + " bytes)";
}

std::string Shown( std::string_view text )
{
   return Escaped( Excerpt( text ) );
}

} // namespace corvane_host
