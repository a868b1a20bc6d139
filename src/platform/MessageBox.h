#pragma once

#include "platform/String.h"

namespace pcl
{

// The icon of a message box.
enum class StdIcon : int
{
   NoIcon = 0,
   Question = 1,
   Information = 2,
   Warning = 3,
   Error = 4
};

// The buttons of a message box, and the answer it gives.
enum class StdButton : int
{
   NoButton = 0,
   Ok = 1,
   Cancel = 2,
   Yes = 3,
   No = 4,
   Abort = 5,
   Retry = 6,
   Ignore = 7
};

// A modal question to the user, answered with one of up to three buttons.
// defaultButton and escapeButton are indices of the buttons (0 to 2); any
// other index means none.
class MessageBox
{
public:
   MessageBox( const String& text, const String& caption = String(), StdIcon icon = StdIcon::NoIcon,
               StdButton button0 = StdButton::Ok, StdButton button1 = StdButton::NoButton,
               StdButton button2 = StdButton::NoButton, int defaultButton = 0, int escapeButton = -1 );

   // Shows the box and returns the user's answer: the chosen button, or the
   // escape button (NoButton when there is none) when the box was dismissed.
   StdButton Execute() const;

private:
   String m_text;
   String m_caption;
   StdIcon m_icon;
   StdButton m_buttons[3];
   int m_defaultButton;
   int m_escapeButton;
};

} // namespace pcl
