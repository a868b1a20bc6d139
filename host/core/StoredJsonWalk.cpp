/*
 * Turns the JSON walk's state into names and messages: member names kept for duplicate checks, a
 * value's place as a path, and the errors thrown for a duplicate member or a parse failure.
 */
#include "core/StoredJsonWalk.h"

#include "platform/Error.h"

namespace corvane_host
{

namespace
{

bool IsPlainIdentifier( std::string_view name )
{
   if ( name.empty() )
      return false;
   // ASCII letters, digits and underscore only; a leading digit still counts as plain.
   for ( char c : name )
      if ( !( ( c >= 'a' && c <= 'z' ) || ( c >= 'A' && c <= 'Z' ) || ( c >= '0' && c <= '9' ) || c == '_' ) )
         return false;
   return true;
}

} // namespace

std::string StoredValue::Found() const
{
   switch ( kind )
   {
   case Kind::Integer: return std::to_string( integer );
   case Kind::Unsigned: return std::to_string( whole );
   case Kind::Float: return Excerpt( text );
   case Kind::Null: return "a null";
   case Kind::Boolean: return "a boolean";
   case Kind::String: return "a string";
   case Kind::Array: return "an array";
   case Kind::Object: return "an object";
   }
   // Reached only for a kind outside the enumerators.
   return "a value";
}

void MemberNames::Clear()
{
   m_few.clear();
   m_many.clear();
}

bool MemberNames::Add( const std::string& name )
{
   if ( !m_many.empty() )
      return m_many.insert( name ).second;
   if ( std::find( m_few.begin(), m_few.end(), name ) != m_few.end() )
      return false;
   if ( m_few.size() < linearLimit )
   {
      m_few.push_back( name );
      return true;
   }
   // At the 17th distinct name the 16 kept so far move into the set, and every later call takes
   // the set branch above.
   m_many.insert( m_few.begin(), m_few.end() );
   return m_many.insert( name ).second;
}

std::string PlaceOf( std::span<const WalkFrame> frames )
{
   if ( frames.empty() )
      return "instance";
   // Example: frames at keys parameters and brush, then an array at index 2, give
   // parameters.brush[2]; indices take no dot, and a key such as my-key is quoted.
   std::string place;
   for ( const WalkFrame& frame : frames )
      if ( !frame.isObject )
         place.append( "[" ).append( std::to_string( frame.index ) ).append( "]" );
      else
      {
         if ( !place.empty() )
            place += '.';
         place += IsPlainIdentifier( frame.key ) ? Excerpt( frame.key ) : Quoted( Excerpt( frame.key ) );
      }
   return place;
}

void RefuseDuplicateMember( const std::string& place, const std::string& name )
{
   throw pcl::Error( place + ": duplicate member " + Quoted( Excerpt( name ) ) );
}

void RefuseMalformedInstance( const std::string& what )
{
   // Drop the library's "[json.exception.parse_error.101] " tag.
   std::string message = what;
   // A prefix test: only a message starting with [json. loses everything through the first "] ".
   if ( std::size_t end = message.find( "] " ); message.rfind( "[json.", 0 ) == 0 && end != std::string::npos )
      message.erase( 0, end + 2 );
   throw pcl::Error( "Malformed instance: " + message );
}

} // namespace corvane_host
