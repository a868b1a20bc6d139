#pragma once

// Reading a stored JSON document as a stream of events (nlohmann's SAX
// interface), without building its tree: the walk keeps, for each open
// container, the member or element it is at, and refuses a member that
// appears twice in one object.

#include "core/MessageText.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace corvane_host
{

// Floats parse straight into 32-bit values (strtof), so a stored float reads
// back exactly, without rounding through a double first.
using StoredJson = nlohmann::basic_json<std::map, std::vector, std::string, bool, std::int64_t, std::uint64_t, float>;

// A value met by the walk. Containers come with their kind only; the text of
// a string or a float (as written) is valid during the event that gives it.
struct StoredValue
{
   enum class Kind
   {
      Null,
      Boolean,
      Integer,   // negative integer
      Unsigned,  // integer of 0 or more
      Float,
      String,
      Array,
      Object
   };

   Kind kind = Kind::Null;
   int64_t integer = 0;
   uint64_t whole = 0;
   float real = 0;
   std::string_view text;

   bool IsNumber() const { return kind == Kind::Integer || kind == Kind::Unsigned || kind == Kind::Float; }
   bool IsInteger() const { return kind == Kind::Integer || kind == Kind::Unsigned; }

   // A number as written (an integer in decimal), anything else as its kind
   // ("a string", "an array").
   std::string Found() const;
};

// The names of an object's members met so far; linear while few, a set
// beyond, so that a hostile object of many members stays fast.
class MemberNames
{
public:
   void Clear();

   // False when the name was already there.
   bool Add( const std::string& name );

private:
   static constexpr std::size_t linearLimit = 16;
   std::vector<std::string> m_few;
   std::set<std::string> m_many;
};

// The place of the walk: for each open container (to a fixed depth), its kind,
// the key of the member it is at or the index of its current element.
struct WalkFrame
{
   bool isObject = false;
   std::string key;
   std::size_t index = 0;  // of the current element of an array
   std::size_t elements = 0;
   MemberNames names;
};

// The place of a value from the frames of the containers around it:
// "instance" for the document, else the path of member names and [indices]
// ("parameters.brush[2].size"); a name that is not a plain identifier is
// quoted.
std::string PlaceOf( std::span<const WalkFrame> frames );

// "place: duplicate member "name"".
[[noreturn]] void RefuseDuplicateMember( const std::string& place, const std::string& name );

// "Malformed instance: ..." from the parser's message, without its tag.
[[noreturn]] void RefuseMalformedInstance( const std::string& what );

// The SAX handler nlohmann's parser drives. Derived (CRTP) receives:
//   OnValue( depth, value )  a scalar, or a container as it opens
//   OnClose( depth )         the container at that depth closes
// where depth counts the containers around the value (0 for the document).
// Frame( d ) describes the container at depth d, for d < depth and
// d < trackedDepth (deeper containers are counted, not tracked; no stored
// instance nests that deep). A malformed document or a duplicated member
// throws pcl::Error.
template <class Derived>
class JsonWalk
{
public:
   static constexpr std::size_t trackedDepth = 6;

   using number_integer_t = StoredJson::number_integer_t;
   using number_unsigned_t = StoredJson::number_unsigned_t;
   using number_float_t = StoredJson::number_float_t;
   using string_t = StoredJson::string_t;
   using binary_t = StoredJson::binary_t;

   bool null() { return Scalar( Value( StoredValue::Kind::Null ) ); }
   bool boolean( bool ) { return Scalar( Value( StoredValue::Kind::Boolean ) ); }
   bool number_integer( number_integer_t number )
   {
      StoredValue value = Value( StoredValue::Kind::Integer );
      value.integer = number;
      return Scalar( value );
   }
   bool number_unsigned( number_unsigned_t number )
   {
      StoredValue value = Value( StoredValue::Kind::Unsigned );
      value.whole = number;
      return Scalar( value );
   }
   bool number_float( number_float_t number, const string_t& text )
   {
      StoredValue value = Value( StoredValue::Kind::Float );
      value.real = number;
      value.text = text;
      return Scalar( value );
   }
   bool string( string_t& text )
   {
      StoredValue value = Value( StoredValue::Kind::String );
      value.text = text;
      return Scalar( value );
   }
   bool binary( binary_t& ) { return Scalar( Value( StoredValue::Kind::String ) ); }

   bool start_object( std::size_t ) { return Open( true ); }
   bool start_array( std::size_t ) { return Open( false ); }
   bool end_object() { return Close(); }
   bool end_array() { return Close(); }

   bool key( string_t& name )
   {
      if ( m_depth <= trackedDepth )
      {
         WalkFrame& frame = m_frames[m_depth - 1];
         if ( !frame.names.Add( name ) )
            RefuseDuplicateMember( Place( m_depth - 1 ), name );
         frame.key = name;
      }
      return true;
   }

   bool parse_error( std::size_t, const std::string&, const nlohmann::detail::exception& error )
   {
      RefuseMalformedInstance( error.what() );
   }

protected:
   const WalkFrame& Frame( std::size_t depth ) const { return m_frames[depth]; }

   // The place of the value at this depth (see PlaceOf).
   std::string Place( std::size_t depth ) const
   {
      return PlaceOf( std::span<const WalkFrame>( m_frames.data(), std::min( depth, trackedDepth ) ) );
   }

private:
   Derived& Self() { return static_cast<Derived&>( *this ); }

   static StoredValue Value( StoredValue::Kind kind )
   {
      StoredValue value;
      value.kind = kind;
      return value;
   }

   // Counts the value as the next element when its container is an array.
   void Arrive()
   {
      if ( m_depth > 0 && m_depth <= trackedDepth && !m_frames[m_depth - 1].isObject )
         m_frames[m_depth - 1].index = m_frames[m_depth - 1].elements++;
   }

   bool Scalar( const StoredValue& value )
   {
      Arrive();
      Self().OnValue( m_depth, value );
      return true;
   }

   bool Open( bool isObject )
   {
      Arrive();
      Self().OnValue( m_depth, Value( isObject ? StoredValue::Kind::Object : StoredValue::Kind::Array ) );
      if ( m_depth < trackedDepth )
      {
         WalkFrame& frame = m_frames[m_depth];
         frame.isObject = isObject;
         frame.key.clear();
         frame.index = frame.elements = 0;
         frame.names.Clear();
      }
      ++m_depth;
      return true;
   }

   bool Close()
   {
      --m_depth;
      Self().OnClose( m_depth );
      return true;
   }

   std::array<WalkFrame, trackedDepth> m_frames;
   std::size_t m_depth = 0;
};

// Runs a walk over the whole text.
template <class Walk>
void WalkJson( std::string_view text, Walk& walk )
{
   StoredJson::sax_parse( text.begin(), text.end(), &walk );
}

} // namespace corvane_host
