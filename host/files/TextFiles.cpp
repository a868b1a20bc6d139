/*
 * Reads whole text files and writes text through an AtomicFile, so the destination changes only at
 * Commit. TextWriter gathers small pieces in a buffer and writes them with WriteAll; nothing here
 * flushes it by itself, so Flush must come before Commit.
 */
#include "files/TextFiles.h"

#include "files/AtomicFile.h"
#include "files/RegularFiles.h"

#include "platform/Error.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include <fcntl.h>
#include <unistd.h>

namespace corvane_host
{

namespace
{

void WriteAll( const AtomicFile& output, std::string_view text )
{
   while ( !text.empty() )
   {
      ssize_t written = write( output.Descriptor(), text.data(), text.size() );
      if ( written < 0 && errno == EINTR )
         continue;
      if ( written < 0 )
         output.FailWithSystemReason();
      // A short write leaves the rest for the next round.
      text.remove_prefix( static_cast<std::size_t>( written ) );
   }
}

} // namespace

std::string ReadTextFile( const std::string& path )
{
   const RegularFile file = OpenRegularFile( path );
   std::string content;
   // The size at opening only reserves room; reading goes on to the end of file.
   content.reserve( std::size_t( file.bytes ) );
   char block[65536];
   for ( ;; )
   {
      const ssize_t count = read( file.descriptor.Get(), block, sizeof( block ) );
      if ( count == 0 )
         return content;
      if ( count < 0 && errno != EINTR )
         throw pcl::Error( "Cannot read '" + path + "': " + SystemReason() );
      if ( count > 0 )
         content.append( block, std::size_t( count ) );
   }
}

TextWriter::TextWriter( AtomicFile& output ) : m_output( output )
{
   m_buffer.reserve( blockSize );
}

void TextWriter::Write( std::string_view text )
{
   // Flushing first keeps the pieces in order; a piece of blockSize or more skips the buffer.
   if ( m_buffer.size() + text.size() > blockSize )
      Flush();
   if ( text.size() >= blockSize )
      WriteAll( m_output, text );
   else
      m_buffer += text;
}

void TextWriter::Flush()
{
   WriteAll( m_output, m_buffer );
   m_buffer.clear();
}

void FlushStandardOutput()
{
   // Cleared so that a failure not setting errno is not blamed on an earlier one.
   errno = 0;
   std::cout.flush();
   if ( !std::cout )
      throw pcl::Error( "Cannot write to the standard output: "
                        + ( errno != 0 ? SystemReason() : std::string( "the stream failed." ) ) );
}

void WriteFileAtomically( const std::string& path, std::string_view text )
{
   // If a write throws, the AtomicFile's destructor drops the temporary file and the destination
   // stays as it was.
   AtomicFile output( path );
   WriteAll( output, text );
   output.Commit();
}

} // namespace corvane_host
