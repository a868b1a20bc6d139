/*
 * Translates Qt's mouse buttons, keyboard modifiers and key codes into the platform's codes, as
 * the image window hands them to the interface in dynamic mode. Buttons keep their bits, held to
 * left, right and middle; modifiers map flag by flag.
 */
#include "gui/InputCodes.h"

#include "platform/ProcessInterface.h"

namespace corvane_host
{

namespace
{
constexpr int platformDeleteKey = 0x10000020;
constexpr unsigned platformButtonMask = pcl::MouseButton::Left | pcl::MouseButton::Right | pcl::MouseButton::Middle;
} // namespace

int PlatformButton( Qt::MouseButton button )
{
   // Any other button, such as a side button, gives 0.
   return int( unsigned( button ) & platformButtonMask );
}

unsigned PlatformButtons( Qt::MouseButtons buttons )
{
   return unsigned( buttons.toInt() ) & platformButtonMask;
}

unsigned PlatformModifiers( Qt::KeyboardModifiers modifiers )
{
   unsigned codes = 0;
   if ( modifiers & Qt::ShiftModifier )
      codes |= pcl::KeyModifier::Shift;
   if ( modifiers & Qt::ControlModifier )
      codes |= pcl::KeyModifier::Control;
   if ( modifiers & Qt::AltModifier )
      codes |= pcl::KeyModifier::Alt;
   if ( modifiers & Qt::MetaModifier )
      codes |= pcl::KeyModifier::Meta;
   return codes;
}

int PlatformKey( int qtKey )
{
   return qtKey == Qt::Key_Delete ? platformDeleteKey : qtKey;
}

} // namespace corvane_host
