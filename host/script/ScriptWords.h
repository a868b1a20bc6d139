#pragma once

#include "script/ScriptError.h"

#include "platform/Geometry.h"

#include <QString>
#include <Qt>

#include <string>
#include <vector>

namespace corvane_host
{

class View;

// The words of a script line as the commands read them; a word that is not
// what the command expects is a ScriptError that shows it.

// The words of a command's text, joined by single blanks.
std::string JoinedWords( const std::vector<std::string>& words );
double Real( const std::string& word );
int Integer( const std::string& word );
bool OnOff( const std::string& word );

// A key as the script names it: modifiers joined by '+' before the key, a
// letter, a digit or a named key.
struct ScriptKey
{
   int key = 0;
   Qt::KeyboardModifiers modifiers;
   QString text;
};

ScriptKey KeyNamed( const std::string& words );

// The image position of a mouse event, VIEW X Y; a fault of the script
// beyond the pointer's reach.
pcl::DPoint PointerPosition( const View& view, const std::vector<std::string>& a );

} // namespace corvane_host
