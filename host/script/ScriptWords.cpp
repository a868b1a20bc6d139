/*
 * Turns script words into the values that commands read: numbers, on/off flags, key chords and
 * pointer positions. Each reader throws a ScriptError quoting the word through Shown when the word
 * does not parse whole. KeyNamed strips modifiers off at each '+' and maps the last word to a Qt
 * key. PointerPosition bounds a position by a reach derived from the view's image size.
 */
#include "script/ScriptWords.h"

#include "core/MessageText.h"
#include "core/View.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <map>

namespace corvane_host
{

std::string JoinedWords( const std::vector<std::string>& words )
{
   // Counts one blank per word, one more than the join uses, so the reserve covers the whole text
   // and the appends never reallocate.
   std::size_t length = 0;
   for ( const std::string& word : words )
      length += word.size() + 1;
   std::string text;
   text.reserve( length );
   for ( const std::string& word : words )
   {
      if ( !text.empty() )
         text += ' ';
      text += word;
   }
   return text;
}

double Real( const std::string& word )
{
   double value = 0;
   const auto [end, error] = std::from_chars( word.data(), word.data() + word.size(), value );
   // from_chars must consume every character: '1.5x' stops early and is rejected, and 'inf' or
   // 'nan' parse but are rejected as not finite; from_chars takes no leading '+'.
   if ( error != std::errc() || end != word.data() + word.size() || !std::isfinite( value ) )
      throw ScriptError{ "not a number: '" + Shown( word ) + "'" };
   return value;
}

int Integer( const std::string& word )
{
   int value = 0;
   const auto [end, error] = std::from_chars( word.data(), word.data() + word.size(), value );
   // A word outside int's range gives errc::result_out_of_range and is rejected too.
   if ( error != std::errc() || end != word.data() + word.size() )
      throw ScriptError{ "not a whole number: '" + Shown( word ) + "'" };
   return value;
}

bool OnOff( const std::string& word )
{
   // Only the exact lower-case words count: 'On' or '1' throw.
   if ( word == "on" || word == "off" )
      return word == "on";
   throw ScriptError{ "expected on or off, not '" + Shown( word ) + "'" };
}

ScriptKey KeyNamed( const std::string& words )
{
   static const std::map<std::string, Qt::KeyboardModifier> modifierNames = {
      { "ctrl", Qt::ControlModifier }, { "shift", Qt::ShiftModifier }, { "alt", Qt::AltModifier },
      { "meta", Qt::MetaModifier } };
   static const std::map<std::string, Qt::Key> keyNames = {
      { "delete", Qt::Key_Delete },       { "backspace", Qt::Key_Backspace }, { "escape", Qt::Key_Escape },
      { "enter", Qt::Key_Return },        { "tab", Qt::Key_Tab },             { "space", Qt::Key_Space },
      { "left", Qt::Key_Left },           { "right", Qt::Key_Right },         { "up", Qt::Key_Up },
      { "down", Qt::Key_Down },           { "home", Qt::Key_Home },           { "end", Qt::Key_End },
      { "pageup", Qt::Key_PageUp },       { "pagedown", Qt::Key_PageDown },   { "plus", Qt::Key_Plus },
      { "minus", Qt::Key_Minus } };
   ScriptKey result;
   std::string rest = words;
   // Each '+' that is not the last character ends a modifier: 'ctrl+shift+a' takes ctrl, then
   // shift, and leaves 'a'; in 'ctrl++' the final '+' stays as the key and is then unknown, so the
   // key is spelled 'plus'.
   for ( std::size_t plus; ( plus = rest.find( '+' ) ) != std::string::npos && plus + 1 < rest.size(); )
   {
      const auto modifier = modifierNames.find( rest.substr( 0, plus ) );
      if ( modifier == modifierNames.end() )
         throw ScriptError{ "unknown modifier '" + Shown( rest.substr( 0, plus ) ) + "' in '" + Shown( words ) + "'" };
      result.modifiers |= modifier->second;
      rest = rest.substr( plus + 1 );
   }
   if ( rest.size() == 1 && std::isalnum( static_cast<unsigned char>( rest[0] ) ) )
   {
      result.key = std::toupper( static_cast<unsigned char>( rest[0] ) );  // Qt's letter and digit keys
      // With shift the text is the upper-case letter, else the character as written: 'shift+a'
      // gives text 'A', while 'a' gives 'a' and both give key 'A'.
      result.text = QString( QChar( result.modifiers & Qt::ShiftModifier ? result.key : rest[0] ) );
      return result;
   }
   // Named keys carry no text.
   const auto named = keyNames.find( rest );
   if ( named == keyNames.end() )
      throw ScriptError{ "unknown key '" + Shown( rest ) + "'" };
   result.key = named->second;
   return result;
}

// How far beyond the edges of a view's image a script may place the pointer:
// 4 times the image's width (height) beyond its left and right (top and
// bottom) edges, and at least 4096 pixels. A person's pointer stays on the
// screen; one placed further would have the interface walk a stroke through
// every pixel up to it.
namespace
{

constexpr double pointerReachInImages = 4;
constexpr double pointerReachAtLeast = 4096;

} // namespace

pcl::DPoint PointerPosition( const View& view, const std::vector<std::string>& a )
{
   const pcl::DPoint position{ Real( a[1] ), Real( a[2] ) };
   const double width = view.Image().Width(), height = view.Image().Height();
   // For a 2000-pixel-wide image the reach is max(8000, 4096) = 8000, so x may run from -8000 to
   // 10000; for a 500-pixel height it is max(2000, 4096) = 4096, so y may run from -4096 to 4596.
   const double reachX = std::max( pointerReachInImages * width, pointerReachAtLeast );
   const double reachY = std::max( pointerReachInImages * height, pointerReachAtLeast );
   if ( position.x < -reachX || position.x > width + reachX || position.y < -reachY || position.y > height + reachY )
      throw ScriptError{ "the position " + Shown( a[1] ) + " " + Shown( a[2] ) + " is out of the pointer's reach on '"
                         + Shown( a[0] ) + "': x from " + std::to_string( int64_t( -reachX ) ) + " to "
                         + std::to_string( int64_t( width + reachX ) ) + ", y from " + std::to_string( int64_t( -reachY ) )
                         + " to " + std::to_string( int64_t( height + reachY ) ) };
   return position;
}

} // namespace corvane_host
