#pragma once

#include "platform/IsoString.h"
#include "platform/detail/SharedCharacters.h"

#include <string>
#include <string_view>

namespace pcl
{

// A UTF-16 string, reference counted: copies share one buffer. Used for the
// texts the module shows to users (descriptions, reasons of refusals).
class String
{
public:
   using size_type = std::size_t;

   String() = default;
   String( const char16_t* text ) : m_text( std::u16string_view( text ) ) {}
   String( std::u16string_view text ) : m_text( text ) {}

   // From UTF-8 text; malformed sequences become U+FFFD.
   String( const char* utf8 ) : String( UTF8ToUTF16( utf8 ) ) {}
   String( const IsoString& utf8 ) : String( UTF8ToUTF16( utf8.View() ) ) {}

   static String UTF8ToUTF16( std::string_view utf8 );

   // The text of a printf format (UTF-8) filled with the arguments.
   static String Format( const char* format, ... ) __attribute__( ( format( printf, 1, 2 ) ) );

   // The text as UTF-8; unpaired surrogates become U+FFFD.
   IsoString ToUTF8() const;

   size_type Length() const noexcept { return m_text.Length(); }
   bool IsEmpty() const noexcept { return Length() == 0; }
   const char16_t* CString() const noexcept { return m_text.CString(); }
   std::u16string_view View() const noexcept { return m_text.View(); }

   bool IsAliasOf( const String& other ) const noexcept { return m_text.IsAliasOf( other.m_text ); }

   String& operator +=( const String& text )
   {
      m_text.Append( text.View() );
      return *this;
   }

   friend String operator +( String left, const String& right )
   {
      left += right;
      return left;
   }

   friend bool operator ==( const String& left, const String& right ) noexcept
   {
      return left.View() == right.View();
   }

private:
   detail::SharedCharacters<char16_t> m_text;
};

} // namespace pcl
