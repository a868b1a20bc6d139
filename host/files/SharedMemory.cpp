/*
 * Makes memory files and maps them shared and writable, each mapping held by a shared_ptr whose
 * deleter unmaps it. MapSealed fixes a file's size before mapping what a child wrote into it;
 * SizeAndMapSharedMemory sizes one that this process fills; TakePagesAhead asks for pages before
 * they are written.
 */
#include "files/SharedMemory.h"

#include "platform/Error.h"

#include <cerrno>
#include <cstdint>

#include <fcntl.h>
#include <new>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvane_host
{

namespace
{

// A mapping of `bytes` of the file (at least one byte mapped, so that an
// empty image still has an address), with the mmap flags given beyond
// MAP_SHARED; null when the system refuses.
std::shared_ptr<void> Mapped( int descriptor, std::size_t bytes, int flags )
{
   // mmap refuses a length of zero.
   const std::size_t length = bytes > 0 ? bytes : 1;
   void* address = mmap( nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED | flags, descriptor, 0 );
   if ( address == MAP_FAILED )
      return nullptr;
   return std::shared_ptr<void>( address, [length]( void* mapped ) { munmap( mapped, length ); } );
}

} // namespace

SharedMemoryFile::SharedMemoryFile() : m_file( memfd_create( "corvane-image", MFD_CLOEXEC | MFD_ALLOW_SEALING ) )
{
   if ( !m_file.IsOpen() )
      throw pcl::Error( "Cannot make shared memory: " + SystemReason() );
}

std::shared_ptr<void> SharedMemoryFile::MapSealed( std::size_t bytes ) const
{
   // Sealing comes before the size check, so the size checked cannot change afterwards under the
   // mapping.
   if ( fcntl( m_file.Get(), F_ADD_SEALS, F_SEAL_GROW | F_SEAL_SHRINK | F_SEAL_SEAL ) != 0 )
      return nullptr;
   struct stat status = {};
   if ( fstat( m_file.Get(), &status ) != 0 || status.st_size < 0 || std::size_t( status.st_size ) != bytes )
      return nullptr;
   return Mapped( m_file.Get(), bytes, MAP_POPULATE );
}

std::shared_ptr<void> SizeAndMapSharedMemory( int descriptor, std::size_t bytes )
{
   if ( ftruncate( descriptor, off_t( bytes ) ) != 0 )
   {
      // EFBIG is the file-size limit, answered with null; any other failure counts as no memory.
      if ( errno == EFBIG )
         return nullptr;
      throw std::bad_alloc();
   }
   std::shared_ptr<void> mapping = Mapped( descriptor, bytes, 0 );
   if ( mapping == nullptr )
      throw std::bad_alloc();
   return mapping;
}

void TakePagesAhead( void* memory, std::size_t bytes )
{
   const uintptr_t page = uintptr_t( sysconf( _SC_PAGESIZE ) );
   // madvise needs a page-aligned start: with 4096-byte pages, memory at 0x1010 and 100 bytes give
   // start 0x1000 and end 0x2000, one page.
   const uintptr_t start = uintptr_t( memory ) / page * page;
   const uintptr_t end = ( uintptr_t( memory ) + bytes + page - 1 ) / page * page;
   if ( bytes > 0 )
      madvise( reinterpret_cast<void*>( start ), end - start, MADV_POPULATE_WRITE );
}

} // namespace corvane_host
