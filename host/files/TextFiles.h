#pragma once

#include <string>
#include <string_view>

namespace corvane_host
{

class AtomicFile;

// The whole content of a regular file (anything else is refused, see
// OpenRegularFile). Throws pcl::Error naming the file.
std::string ReadTextFile( const std::string& path );

// Text written to an output file in blocks; errors name the output's path.
class TextWriter
{
public:
   explicit TextWriter( AtomicFile& output );

   void Write( std::string_view text );

   // Writes what is held back.
   void Flush();

private:
   static constexpr std::size_t blockSize = 1 << 16;

   AtomicFile& m_output;
   std::string m_buffer;
};

// Flushes the standard output stream; throws pcl::Error when what was written
// to it cannot be (a full disk, a closed pipe).
void FlushStandardOutput();

// Writes text to an output file that replaces path only once complete (see
// AtomicFile). Throws pcl::Error.
void WriteFileAtomically( const std::string& path, std::string_view text );

} // namespace corvane_host
