#include "interactive/UserDialogs.h"

#include "core/ImageWindow.h"
#include "core/MessageText.h"

#include <iostream>

namespace corvane_host
{

namespace
{

// Messages on the terminal name files of the command line: their control
// characters are escaped.
class ConsoleDialogs : public UserDialogs
{
public:
   pcl::StdButton AskMessageBox( const MessageBoxRequest& request ) override
   {
      std::cerr << "corvane-host: " << Escaped( request.text ) << '\n';
      return request.escapeButton;
   }

   void ShowError( const std::string& message ) override
   {
      std::cerr << "corvane-host: " << Escaped( message ) << '\n';
   }

   // No one can answer: the close does not happen.
   SaveChoice AskSaveChanges( const ImageWindow& window ) override
   {
      std::cerr << "corvane-host: " << Escaped( SaveChangesQuestion( window.Id() ) ) << '\n';
      return SaveChoice();
   }
};

UserDialogs* s_current = nullptr;

} // namespace

std::string SaveChangesQuestion( const std::string& windowId )
{
   return "The image of '" + windowId + "' has changed since it was opened or saved. Save it before it closes?";
}

UserDialogs& UserDialogs::Current()
{
   static ConsoleDialogs console;
   return s_current != nullptr ? *s_current : console;
}

void UserDialogs::SetCurrent( UserDialogs* dialogs )
{
   s_current = dialogs;
}

} // namespace corvane_host
