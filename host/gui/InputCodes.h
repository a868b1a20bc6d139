#pragma once

#include <Qt>

namespace corvane_host
{

// Qt's input codes in the platform's: mouse buttons (left 1, right 2,
// middle 4, as Qt's), keyboard modifiers (Shift 0x01, Control 0x02, Alt
// 0x04, Meta 0x08) and keys (Qt's key codes, letters as their upper-case
// ASCII codes, but Delete is the platform's 0x10000020).
int PlatformButton( Qt::MouseButton button );
unsigned PlatformButtons( Qt::MouseButtons buttons );
unsigned PlatformModifiers( Qt::KeyboardModifiers modifiers );
int PlatformKey( int qtKey );

} // namespace corvane_host
