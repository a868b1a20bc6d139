#pragma once

#include "platform/detail/SharedCharacters.h"

#include <string>
#include <string_view>

namespace pcl
{

// An 8-bit string, reference counted: copies share one buffer. Used for
// identifiers, the module's version text and the SVG icon document.
class IsoString
{
public:
   using size_type = std::size_t;

   IsoString() = default;
   IsoString( const char* text ) : m_text( std::string_view( text ) ) {}
   IsoString( std::string_view text ) : m_text( text ) {}

   size_type Length() const noexcept { return m_text.Length(); }
   bool IsEmpty() const noexcept { return Length() == 0; }

   // The characters followed by a terminating zero.
   const char* CString() const noexcept { return m_text.CString(); }

   std::string_view View() const noexcept { return m_text.View(); }
   std::string ToStdString() const { return std::string( View() ); }

   // True when both strings share one buffer.
   bool IsAliasOf( const IsoString& other ) const noexcept { return m_text.IsAliasOf( other.m_text ); }

   IsoString& operator +=( std::string_view text )
   {
      m_text.Append( text );
      return *this;
   }

   friend IsoString operator +( IsoString left, std::string_view right )
   {
      left += right;
      return left;
   }

   friend bool operator ==( const IsoString& left, const IsoString& right ) noexcept
   {
      return left.View() == right.View();
   }

   friend bool operator ==( const IsoString& left, const char* right ) noexcept
   {
      return left.View() == std::string_view( right );
   }

private:
   detail::SharedCharacters<char> m_text;
};

} // namespace pcl
