#pragma once

#include <exception>
#include <string>

namespace pcl
{

// A failure with a fixed message, reported to the user by the host.
class Error : public std::exception
{
public:
   explicit Error( std::string message ) : m_message( std::move( message ) ) {}

   const std::string& Message() const noexcept { return m_message; }
   const char* what() const noexcept override { return m_message.c_str(); }

private:
   std::string m_message;
};

// Raised by a status monitor update after the user has asked to abort.
class ProcessAborted : public Error
{
public:
   ProcessAborted() : Error( "Process aborted" ) {}
};

} // namespace pcl
