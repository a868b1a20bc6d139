#pragma once

#include <cstdint>
#include <string>

#include <sys/types.h>

namespace corvane_host
{

// An open file descriptor, closed when this object goes.
class FileDescriptor
{
public:
   FileDescriptor() = default;
   explicit FileDescriptor( int descriptor ) : m_descriptor( descriptor ) {}
   ~FileDescriptor();

   FileDescriptor( FileDescriptor&& other ) noexcept;
   FileDescriptor& operator=( FileDescriptor&& other ) noexcept;

   int Get() const { return m_descriptor; }
   bool IsOpen() const { return m_descriptor >= 0; }

   // Closes the descriptor; false (errno set) when the system reports an error.
   bool Close();

private:
   int m_descriptor = -1;
};

// "a directory", "a FIFO", "a character device", ... for a file that is not
// a regular file.
std::string KindOfFile( mode_t mode );

// A regular file open for reading, and its size in bytes when it was opened.
struct RegularFile
{
   FileDescriptor descriptor;
   int64_t bytes = 0;
};

// Opens a regular file for reading. Anything else (a directory, a FIFO, a
// device, a socket) is refused without waiting on it: "Cannot read 'PATH': it
// is a FIFO, not a regular file." Throws pcl::Error naming the path.
RegularFile OpenRegularFile( const std::string& path );

// The system's reason for the last failure (errno).
std::string SystemReason();

} // namespace corvane_host
