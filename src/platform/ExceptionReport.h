#pragma once

#include "platform/Error.h"

namespace pcl
{

// An error that ends the program's work; the dispatch never swallows it.
class FatalError : public Error
{
public:
   using Error::Error;
};

// An error that has been shown to the user already; the dispatch does not
// show it again.
class ErrorAlreadyReported : public Error
{
public:
   ErrorAlreadyReported() : Error( "Error already reported" ) {}
};

// What a report shows when memory is exhausted, and when even the message
// of another failure cannot be made or shown.
inline constexpr const char* outOfMemoryText = "Out of memory";

// Handles the exception being handled (call inside a catch block) as the
// dispatch does: a fatal error is passed on; a user abort and an already
// reported error are ignored; a platform Error is shown with its message, a
// thrown String as an error with that text, memory exhaustion as "Out of
// memory" and anything else as "Unknown exception", through the host's
// error report. Reporting never throws: a message that cannot be made or
// shown (memory is short) gives way to the fixed "Out of memory", and when
// not even that can be shown, nothing is.
void HandleCaughtException();

} // namespace pcl
