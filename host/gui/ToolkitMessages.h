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

} // namespace corvane_host
