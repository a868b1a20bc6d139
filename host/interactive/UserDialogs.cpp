#include "interactive/UserDialogs.h"

#include "core/ImageWindow.h"

#include <iostream>

namespace corvane_host
{

namespace
{

class ConsoleDialogs : public UserDialogs
{
public:
   pcl::StdButton AskMessageBox( const MessageBoxRequest& request ) override
   {
      std::cerr << "corvane-host: " << request.text << '\n';
      return request.escapeButton;
   }

   void ShowError( const std::string& message ) override { std::cerr << "corvane-host: " << message << '\n'; }

   // No one can answer: the close does not happen.
   SaveChoice AskSaveChanges( const ImageWindow& window ) override
   {
      std::cerr << "corvane-host: " << SaveChangesQuestion( window.Id() ) << '\n';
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
