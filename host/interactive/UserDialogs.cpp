#include "interactive/UserDialogs.h"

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
};

UserDialogs* s_current = nullptr;

} // namespace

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
