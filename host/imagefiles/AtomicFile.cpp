/*
 * Reserves a unique temporary name beside the destination with mkstemp, then removes the empty
 * file so that a writer creates it. Commit renames it over the destination; without a commit, the
 * destructor removes it.
 */
#include "imagefiles/AtomicFile.h"

#include "platform/Error.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace corvane_host
{

AtomicFile::AtomicFile( std::string path ) : m_path( std::move( path ) )
{
   std::string pattern = m_path + ".tmp-XXXXXX";
   const int fd = mkstemp( pattern.data() );
   if ( fd < 0 )
      throw pcl::Error( "Cannot write '" + m_path + "': " + std::strerror( errno ) );
   close( fd );
   // Writers create the file themselves; the name stays reserved until then.
   std::remove( pattern.c_str() );
   m_temporaryPath = pattern;
}

AtomicFile::~AtomicFile()
{
   if ( !m_committed )
      std::remove( m_temporaryPath.c_str() );
}

void AtomicFile::Commit()
{
   // If the rename fails, m_committed stays false, so the destructor still removes the temporary
   // file.
   if ( std::rename( m_temporaryPath.c_str(), m_path.c_str() ) != 0 )
      throw pcl::Error( "Cannot write '" + m_path + "': " + std::strerror( errno ) );
   m_committed = true;
}

} // namespace corvane_host
