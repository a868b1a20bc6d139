#pragma once

#include <fitsio.h>

#include <string>

namespace corvane_host
{

// Owns an open cfitsio file, read or written through a descriptor of ours
// (see FitsDescriptorDriver), and turns its status codes into errors that
// name the path the user gave.
class FitsFile
{
public:
   enum class Mode
   {
      Read,
      Create
   };

   FitsFile( int descriptor, const std::string& path, Mode mode );
   ~FitsFile();

   FitsFile( const FitsFile& ) = delete;
   FitsFile& operator=( const FitsFile& ) = delete;

   fitsfile* Get() const { return m_file; }

   // The system's reason when a read or write of the file failed, else
   // cfitsio's; the library's running out of memory as std::bad_alloc.
   void Check( int status, const char* doing ) const;

   // Closes the file, reporting a failure to flush it.
   void Close();

   // A number keyword's value, the fallback when the header has none.
   double KeywordOr( const char* name, double fallback ) const;

   const std::string& Path() const { return m_path; }

private:
   fitsfile* m_file = nullptr;
   std::string m_path;
};

} // namespace corvane_host
