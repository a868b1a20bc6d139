/*
 * Converts between UTF-8 and String's UTF-16, and builds a String from printf-style arguments.
 * UTF8ToUTF16 decodes one code point at a time with DecodeUTF8 and re-encodes each with
 * AppendUTF16. ToUTF8 pairs surrogate units into code points and re-encodes them with AppendUTF8.
 * Neither conversion rejects bad input: anything undecodable becomes U+FFFD.
 */
#include "platform/String.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>

namespace pcl
{

namespace
{

constexpr char32_t replacementCharacter = 0xFFFD;

bool IsContinuationByte( unsigned char byte )
{
   // Continuation bytes have the top bits 10, that is, 0x80 to 0xBF.
   return ( byte & 0xC0 ) == 0x80;
}

// Decodes the code point starting at utf8[position] and advances position past
// it. A malformed, overlong or truncated sequence, or an encoded surrogate,
// yields U+FFFD and consumes one byte.
char32_t DecodeUTF8( std::string_view utf8, std::size_t& position )
{
   // Requires position < utf8.size(); UTF8ToUTF16's loop guarantees it.
   unsigned char lead = static_cast<unsigned char>( utf8[position] );
   std::size_t length;
   char32_t codePoint;
   char32_t smallest;
   if ( lead < 0x80 )
   {
      ++position;
      return lead;
   }
   if ( ( lead & 0xE0 ) == 0xC0 )
   {
      // A lead of the form 110xxxxx gives 5 payload bits. Anything below 0x80 is overlong: C0 80
      // decodes to 0 and becomes U+FFFD.
      length = 2, codePoint = lead & 0x1F, smallest = 0x80;
   }
   else if ( ( lead & 0xF0 ) == 0xE0 )
   {
      length = 3, codePoint = lead & 0x0F, smallest = 0x800;
   }
   else if ( ( lead & 0xF8 ) == 0xF0 )
   {
      length = 4, codePoint = lead & 0x07, smallest = 0x10000;
   }
   else
   {
      // A stray continuation byte, or a lead of F8 to FF, starts no sequence.
      ++position;
      return replacementCharacter;
   }

   // A sequence cut short by the end of the input: E2 82 at the very end leaves 2 bytes where 3
   // are needed.
   if ( utf8.size() - position < length )
   {
      ++position;
      return replacementCharacter;
   }
   for ( std::size_t i = 1; i < length; ++i )
   {
      unsigned char byte = static_cast<unsigned char>( utf8[position + i] );
      if ( !IsContinuationByte( byte ) )
      {
         // Consuming only the lead byte lets the next byte be decoded afresh, so a valid character
         // after a broken lead is not swallowed.
         ++position;
         return replacementCharacter;
      }
      // Each continuation byte adds 6 bits. For E2 82 AC: 0x2, then 0x82, then 0x20AC (the euro
      // sign).
      codePoint = ( codePoint << 6 ) | ( byte & 0x3F );
   }
   // Rejects overlong forms, values above the Unicode range, and UTF-16 surrogates encoded
   // directly in UTF-8.
   if ( codePoint < smallest || codePoint > 0x10FFFF || ( codePoint >= 0xD800 && codePoint <= 0xDFFF ) )
   {
      ++position;
      return replacementCharacter;
   }
   position += length;
   return codePoint;
}

void AppendUTF16( std::u16string& out, char32_t codePoint )
{
   if ( codePoint < 0x10000 )
   {
      out += static_cast<char16_t>( codePoint );
      return;
   }
   // For U+1F600: 0xF600 remains, which gives the high unit 0xD83D (0xD800 + 0x3D) and the low
   // unit 0xDE00 (0xDC00 + 0x200).
   codePoint -= 0x10000;
   out += static_cast<char16_t>( 0xD800 + ( codePoint >> 10 ) );
   out += static_cast<char16_t>( 0xDC00 + ( codePoint & 0x3FF ) );
}

void AppendUTF8( std::string& out, char32_t codePoint )
{
   // The branches match payloads of at most 7, 11, 16 and 21 bits, which take 1 to 4 bytes.
   if ( codePoint < 0x80 )
   {
      out += static_cast<char>( codePoint );
   }
   else if ( codePoint < 0x800 )
   {
      out += static_cast<char>( 0xC0 | ( codePoint >> 6 ) );
      out += static_cast<char>( 0x80 | ( codePoint & 0x3F ) );
   }
   else if ( codePoint < 0x10000 )
   {
      out += static_cast<char>( 0xE0 | ( codePoint >> 12 ) );
      out += static_cast<char>( 0x80 | ( ( codePoint >> 6 ) & 0x3F ) );
      out += static_cast<char>( 0x80 | ( codePoint & 0x3F ) );
   }
   else
   {
      out += static_cast<char>( 0xF0 | ( codePoint >> 18 ) );
      out += static_cast<char>( 0x80 | ( ( codePoint >> 12 ) & 0x3F ) );
      out += static_cast<char>( 0x80 | ( ( codePoint >> 6 ) & 0x3F ) );
      out += static_cast<char>( 0x80 | ( codePoint & 0x3F ) );
   }
}

bool IsHighSurrogate( char16_t unit )
{
   return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate( char16_t unit )
{
   return unit >= 0xDC00 && unit <= 0xDFFF;
}

} // namespace

String String::UTF8ToUTF16( std::string_view utf8 )
{
   std::u16string text;
   // A UTF-8 input never yields more units than it has bytes (4 bytes give 2 units), so this
   // reservation is enough.
   text.reserve( utf8.size() );
   for ( std::size_t position = 0; position < utf8.size(); )
      AppendUTF16( text, DecodeUTF8( utf8, position ) );
   return String( std::u16string_view( text ) );
}

IsoString String::ToUTF8() const
{
   std::u16string_view units = View();
   std::string text;
   text.reserve( units.size() );
   for ( std::size_t i = 0; i < units.size(); ++i )
   {
      char16_t unit = units[i];
      // A high surrogate counts only when a low one follows; any other surrogate becomes U+FFFD.
      if ( IsHighSurrogate( unit ) && i + 1 < units.size() && IsLowSurrogate( units[i + 1] ) )
      {
         // The inverse of AppendUTF16: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
         char32_t codePoint = 0x10000 + ( ( char32_t( unit ) - 0xD800 ) << 10 ) + ( char32_t( units[i + 1] ) - 0xDC00 );
         AppendUTF8( text, codePoint );
         ++i;
      }
      else if ( IsHighSurrogate( unit ) || IsLowSurrogate( unit ) )
         AppendUTF8( text, replacementCharacter );
      else
         AppendUTF8( text, unit );
   }
   return IsoString( std::string_view( text ) );
}

String String::Format( const char* format, ... )
{
   std::va_list arguments;
   va_start( arguments, format );
   std::va_list measuring;
   va_copy( measuring, arguments );
   // The first pass, with a copy of the argument list, only measures; vsnprintf uses up the list
   // it reads, so the second pass needs the untouched original.
   const int length = std::vsnprintf( nullptr, 0, format, measuring );
   va_end( measuring );
   // A negative length means the format failed, and the result is then empty.
   std::string text( std::size_t( std::max( length, 0 ) ), '\0' );
   if ( length > 0 )
      std::vsnprintf( text.data(), text.size() + 1, format, arguments );
   va_end( arguments );
   return String( text.c_str() );
}

} // namespace pcl
