#pragma once

#include "interactive/UserDialogs.h"

#include <deque>
#include <optional>
#include <string>

namespace corvane_host
{

// The user of a script: answers message boxes and the question about unsaved
// changes from a queue of answers the script gave beforehand and records
// what boxes and error reports showed. A question with no queued answer, or
// whose buttons lack the answer, is a fault of the script, which the driver
// collects after the command.
class ScriptDialogs : public UserDialogs
{
public:
   pcl::StdButton AskMessageBox( const MessageBoxRequest& request ) override;
   void ShowError( const std::string& message ) override;
   SaveChoice AskSaveChanges( const ImageWindow& window ) override;

   // A button of a message box, or the answer to a save question.
   void QueueAnswer( pcl::StdButton button ) { m_answers.push_back( { button, SaveChoice() } ); }
   void QueueAnswer( SaveChoice choice ) { m_answers.push_back( { pcl::StdButton::NoButton, std::move( choice ) } ); }
   std::size_t QueuedAnswers() const { return m_answers.size(); }

   // The text of the last message box or error report, as plain text.
   const std::string& LastMessage() const { return m_lastMessage; }

   // An error report no one has looked at since it was shown; cleared by
   // the look.
   std::optional<std::string> TakeUncheckedError();
   void MarkChecked() { m_uncheckedError.reset(); }

   // The script's fault in the last command, once.
   std::optional<std::string> TakeFault();

private:
   struct Answer
   {
      pcl::StdButton button;  // NoButton for the answer to a save question
      SaveChoice choice;
   };

   // The next queued answer when it is for a message box (forBox) or a save
   // question, else none and a fault about the question.
   std::optional<Answer> TakeAnswer( bool forBox, const char* kind );

   std::deque<Answer> m_answers;
   std::string m_lastMessage;
   std::optional<std::string> m_uncheckedError;
   std::optional<std::string> m_fault;
};

} // namespace corvane_host
