#include "script/ScriptDialogs.h"

#include "core/ImageWindow.h"
#include "core/MessageText.h"
#include "gui/MemoryHeadroom.h"

#include "platform/ExceptionReport.h"

#include <QString>
#include <QTextDocumentFragment>

#include <algorithm>
#include <new>
#include <utility>

namespace corvane_host
{

namespace
{

// What reading a message's rich text may need.
constexpr std::size_t plainTextHeadroom = std::size_t( 1 ) << 20;

// What a person reads of a message: rich text without its markup, blanks
// simplified.
std::string PlainText( const std::string& message )
{
   const QString text = QString::fromStdString( message );
   const QString plain = Qt::mightBeRichText( text ) ? QTextDocumentFragment::fromHtml( text ).toPlainText() : text;
   return plain.simplified().toStdString();
}

} // namespace

std::optional<ScriptDialogs::Answer> ScriptDialogs::TakeAnswer( bool forBox, const char* kind )
{
   if ( m_answers.empty() )
   {
      m_fault = "unexpected " + std::string( kind ) + ": " + Shown( m_lastMessage );
      return std::nullopt;
   }
   Answer answer = std::move( m_answers.front() );
   m_answers.pop_front();
   if ( ( answer.button != pcl::StdButton::NoButton ) != forBox )
   {
      m_fault = "the queued answer is not one for a " + std::string( kind ) + ": " + Shown( m_lastMessage );
      return std::nullopt;
   }
   return answer;
}

pcl::StdButton ScriptDialogs::AskMessageBox( const MessageBoxRequest& request )
{
   m_lastMessage = PlainText( request.text );
   const std::optional<Answer> answer = TakeAnswer( true, "message box" );
   if ( !answer )
      return request.escapeButton;
   if ( std::find( std::begin( request.buttons ), std::end( request.buttons ), answer->button )
        == std::end( request.buttons ) )
   {
      m_fault = "the message box has no button for the queued answer: " + Shown( m_lastMessage );
      return request.escapeButton;
   }
   return answer->button;
}

// Unanswered, the close is cancelled.
SaveChoice ScriptDialogs::AskSaveChanges( const ImageWindow& window )
{
   m_lastMessage = SaveChangesQuestion( window.Id() );
   const std::optional<Answer> answer = TakeAnswer( false, "save question" );
   return answer ? answer->choice : SaveChoice();
}

// An error report is always recorded: when memory is too short for its
// plain text (Qt's rich-text reading must not run out of memory), the fixed
// text, which is short enough to need no allocation.
void ScriptDialogs::ShowError( const std::string& message )
{
   try
   {
      if ( HasMemoryHeadroom( plainTextHeadroom ) )
      {
         m_lastMessage = PlainText( message );
         m_uncheckedError = m_lastMessage;
         return;
      }
   }
   catch ( const std::bad_alloc& )
   {
   }
   m_lastMessage = pcl::outOfMemoryText;
   m_uncheckedError = pcl::outOfMemoryText;
}

std::optional<std::string> ScriptDialogs::TakeUncheckedError()
{
   return std::exchange( m_uncheckedError, std::nullopt );
}

std::optional<std::string> ScriptDialogs::TakeFault()
{
   return std::exchange( m_fault, std::nullopt );
}

} // namespace corvane_host
