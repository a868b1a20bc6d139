#pragma once

#include <QString>
#include <QtGlobal>

namespace corvane_host
{

// Whether a message of the toolkit is chatter that says nothing about what
// the user did: a warning that the runtime folder was not set (Qt makes one
// itself), or, on the offscreen platform, that the platform does not support
// some window operation (it has no window manager to pass it to).
bool IsToolkitChatter( QtMsgType type, const QString& text, const QString& platform );

// From now on the toolkit's chatter is dropped; every other message of the
// toolkit (errors, and warnings that may matter) goes where it went before.
void QuietToolkitChatter();

// While one lives (after QuietToolkitChatter), the toolkit's report that it
// could not create a thread is noted; the report still goes where it went.
class ThreadCreationWatch
{
public:
   ThreadCreationWatch();
   ~ThreadCreationWatch();

   ThreadCreationWatch( const ThreadCreationWatch& ) = delete;
   ThreadCreationWatch& operator=( const ThreadCreationWatch& ) = delete;

   // Whether the toolkit failed to create a thread since this was made.
   bool Failed() const;
};

} // namespace corvane_host
