#pragma once

#include "platform/MessageBox.h"

#include <string>

namespace corvane_host
{

class ImageWindow;

// A message box as the module asks for it: the buttons in order, and which
// button the default and escape answers are (NoButton for none).
struct MessageBoxRequest
{
   std::string text;
   std::string caption;
   pcl::StdIcon icon = pcl::StdIcon::NoIcon;
   pcl::StdButton buttons[3] = { pcl::StdButton::Ok, pcl::StdButton::NoButton, pcl::StdButton::NoButton };
   pcl::StdButton defaultButton = pcl::StdButton::NoButton;
   pcl::StdButton escapeButton = pcl::StdButton::NoButton;
};

// The answer to whether an image's changes are saved before its window
// closes: saved into the file at path, discarded, or the close cancelled.
struct SaveChoice
{
   enum class Answer
   {
      Save,
      Discard,
      Cancel
   };
   Answer answer = Answer::Cancel;
   std::string path;
};

// The text of that question.
std::string SaveChangesQuestion( const std::string& windowId );

// How the host talks to the user: questions and error reports. The GUI shows
// dialogs, a script answers from its queue; without either the host writes
// to stderr and answers with the escape button.
class UserDialogs
{
public:
   virtual ~UserDialogs() = default;

   virtual pcl::StdButton AskMessageBox( const MessageBoxRequest& request ) = 0;
   virtual void ShowError( const std::string& message ) = 0;
   // Save, Discard or Cancel for the changed image of the window, and for
   // Save the file to save it in.
   virtual SaveChoice AskSaveChanges( const ImageWindow& window ) = 0;

   // The dialogs in use; SetCurrent( nullptr ) restores the console's.
   static UserDialogs& Current();
   static void SetCurrent( UserDialogs* dialogs );
};

} // namespace corvane_host
