/*
 * Installs, once, a Qt message handler that drops toolkit chatter and passes every other message
 * on, to the handler installed before it or, when there was none, formatted to stderr. While a
 * ThreadCreationWatch lives, the handler also notes a thread-creation error report in a shared
 * flag, which Failed reads; the report itself still passes on.
 */
#include "gui/ToolkitMessages.h"

#include <QGuiApplication>

#include <atomic>
#include <cstdio>

namespace corvane_host
{

namespace
{

QtMessageHandler s_previousHandler = nullptr;
std::atomic<bool> s_watchingThreadCreation = false;
std::atomic<bool> s_threadCreationFailed = false;

void FilterToolkitMessage( QtMsgType type, const QMessageLogContext& context, const QString& text )
{
   if ( s_watchingThreadCreation && text.startsWith( "QThread::start: Thread creation error" ) )
      s_threadCreationFailed = true;
   if ( IsToolkitChatter( type, text, QGuiApplication::platformName() ) )
      return;
   if ( s_previousHandler != nullptr )
      return s_previousHandler( type, context, text );
   std::fprintf( stderr, "%s\n", qPrintable( qFormatLogMessage( type, context, text ) ) );
}

} // namespace

bool IsToolkitChatter( QtMsgType type, const QString& text, const QString& platform )
{
   if ( type != QtWarningMsg && type != QtInfoMsg && type != QtDebugMsg )
      return false;
   if ( text.startsWith( "QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to " ) )
      return true;
   return platform == "offscreen" && text.startsWith( "This plugin does not support " );
}

void QuietToolkitChatter()
{
   // The static's initializer runs only once, so a second call cannot install the filter over
   // itself, which would make it its own previous handler and recurse.
   static const bool installed = [] {
      s_previousHandler = qInstallMessageHandler( FilterToolkitMessage );
      return true;
   }();
   (void)installed;
}

ThreadCreationWatch::ThreadCreationWatch()
{
   s_threadCreationFailed = false;
   s_watchingThreadCreation = true;
}

ThreadCreationWatch::~ThreadCreationWatch()
{
   s_watchingThreadCreation = false;
}

bool ThreadCreationWatch::Failed() const
{
   return s_threadCreationFailed;
}

} // namespace corvane_host
