#pragma once

#include "files/RegularFiles.h"

#include <cstddef>
#include <memory>

namespace corvane_host
{

// A file that lives in memory only (memfd): a child process fills it, this
// process then maps what it holds, without a copy.
class SharedMemoryFile
{
public:
   // Throws pcl::Error when the system cannot make one.
   SharedMemoryFile();

   int Descriptor() const { return m_file.Get(); }

   // Forbids anyone from now on to grow or shrink it, then maps its
   // contents, which must be `bytes` long: null when they are not.
   std::shared_ptr<void> MapSealed( std::size_t bytes ) const;

private:
   FileDescriptor m_file;
};

// Gives the shared memory file `descriptor` the size `bytes` and maps it
// for reading and writing; its pages are taken as they are written (see
// TakePagesAhead). Unmapped when the last holder lets go. Null when the file-size limit (which holds memory files
// too, with SIGXFSZ unless ignored) is below `bytes`; throws std::bad_alloc
// when the memory cannot be mapped.
std::shared_ptr<void> SizeAndMapSharedMemory( int descriptor, std::size_t bytes );

// Takes the pages of `bytes` of memory about to be written (shared or this
// process's own) at once: one call rather than a page fault per page. Where
// the system cannot, they are taken as they are written, as before.
void TakePagesAhead( void* memory, std::size_t bytes );

} // namespace corvane_host
