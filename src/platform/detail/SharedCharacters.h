#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace pcl::detail
{

// The text of a string: one immutable, reference-counted block of characters
// (ending with a terminating zero) shared by every copy. Appending builds a
// new block, so a change never shows in another copy.
template <typename CharT>
class SharedCharacters
{
public:
   using size_type = std::size_t;

   SharedCharacters() = default;

   explicit SharedCharacters( std::basic_string_view<CharT> text )
   {
      Append( text );
   }

   size_type Length() const noexcept
   {
      return m_characters ? m_characters->size() : 0;
   }

   const CharT* CString() const noexcept
   {
      static constexpr CharT empty = 0;
      return m_characters ? m_characters->c_str() : &empty;
   }

   std::basic_string_view<CharT> View() const noexcept
   {
      return { CString(), Length() };
   }

   bool IsAliasOf( const SharedCharacters& other ) const noexcept
   {
      return m_characters && m_characters == other.m_characters;
   }

   void Append( std::basic_string_view<CharT> text )
   {
      if ( text.empty() )
         return;
      auto joined = std::make_shared<std::basic_string<CharT>>();
      joined->reserve( Length() + text.size() );
      joined->append( View() ).append( text );
      m_characters = std::move( joined );
   }

private:
   std::shared_ptr<const std::basic_string<CharT>> m_characters;  // null when empty
};

} // namespace pcl::detail
