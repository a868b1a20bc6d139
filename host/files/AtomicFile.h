#pragma once

#include "files/RegularFiles.h"

#include <string>
#include <sys/types.h>

namespace corvane_host
{

// While one lives, the signal of the file-size limit (SIGXFSZ) is ignored, so
// that a write beyond the limit fails with EFBIG ("File too large") like any
// other failed write, instead of ending the program. Several may live at
// once; when the last one goes, the signal's previous disposition is back.
class FileSizeLimitSignalIgnored
{
public:
   FileSizeLimitSignalIgnored();
   ~FileSizeLimitSignalIgnored();

   FileSizeLimitSignalIgnored( const FileSizeLimitSignalIgnored& ) = delete;
   FileSizeLimitSignalIgnored& operator=( const FileSizeLimitSignalIgnored& ) = delete;
};

// An output file written apart and put in place whole by Commit(), so that a
// failed, aborted or killed write never leaves a partial file nor touches an
// existing one.
//
// The destination is the path's final target when it is a symbolic link; an
// existing destination must be a regular file, whose permission bits the new
// file keeps (a replaced file's other hard links keep the old content). The
// data go to an unnamed temporary file in the destination's folder (O_TMPFILE),
// which the system drops by itself if the program ends before the commit;
// where the file system has none, to a short hidden name that a signal ending
// the program removes (see Console). Being made at construction, the
// temporary file shows at once whether the destination can be written, before
// any work is done for it. A write beyond the file-size limit fails as any
// other does. Errors name the path as given.
class AtomicFile
{
public:
   explicit AtomicFile( std::string path );
   ~AtomicFile();

   AtomicFile( const AtomicFile& ) = delete;
   AtomicFile& operator=( const AtomicFile& ) = delete;

   // The destination as the user named it.
   const std::string& Path() const { return m_path; }

   // The temporary file, open for reading and writing.
   int Descriptor() const { return m_file.Get(); }

   // Flushes the data to disk, sets the permission bits and puts the file in
   // place of the destination.
   void Commit();

   // Throws pcl::Error "Cannot write 'PATH': reason".
   [[noreturn]] void Fail( const std::string& reason ) const;

   // The same with the system's reason for the last failure (errno).
   [[noreturn]] void FailWithSystemReason() const;

private:
   void ResolveDestination();
   void CreateTemporary();
   void CreateNamedTemporary();
   std::string LinkIntoFolder();
   void Forget();

   FileSizeLimitSignalIgnored m_fileSizeLimit;  // first made, last gone
   std::string m_path;                         // as given
   std::string m_destination;  // the final target of symbolic links
   std::string m_folder;
   bool m_replaces = false;
   mode_t m_mode = 0;
   FileDescriptor m_file;
   std::string m_namedPath;  // the temporary file's name while it has one
   bool m_committed = false;
};

} // namespace corvane_host
