#pragma once

#include <string>

namespace corvane_host
{

// An output file written under a temporary name beside its destination and
// renamed into place by Commit(). Destroyed without a commit, it removes the
// temporary file, so a failed or aborted write never leaves a partial file
// nor touches an existing one.
class AtomicFile
{
public:
   explicit AtomicFile( std::string path );
   ~AtomicFile();

   AtomicFile( const AtomicFile& ) = delete;
   AtomicFile& operator=( const AtomicFile& ) = delete;

   // A path that does not exist yet, in the destination's folder.
   const std::string& TemporaryPath() const { return m_temporaryPath; }

   void Commit();

private:
   std::string m_path;
   std::string m_temporaryPath;
   bool m_committed = false;
};

} // namespace corvane_host
