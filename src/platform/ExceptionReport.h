#pragma once

#include "platform/Error.h"

#include <exception>
#include <string>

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

// How the dispatch of interface operations treats an exception.
struct ExceptionVerdict
{
   bool rethrow = false;  // a fatal error: passed on
   bool report = false;   // shown to the user with message
   std::string message;
};

// Classifies an exception as the dispatch does: a fatal error is passed on; a
// user abort and an already reported error are ignored; a platform Error is
// shown with its message, a thrown String as an error with that text, memory
// exhaustion as "Out of memory" and anything else as "Unknown exception".
ExceptionVerdict ClassifyException( std::exception_ptr exception );

// Handles the exception being handled (call inside a catch block) as the
// dispatch does: rethrows a fatal error, shows a reportable one through the
// host's error report, ignores the rest.
void HandleCaughtException();

} // namespace pcl
