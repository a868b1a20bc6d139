#include "platform/ExceptionReport.h"

#include "platform/HostServices.h"
#include "platform/String.h"

#include <new>

namespace pcl
{

namespace
{

// Shows a message through the host. The host's report needs memory of its
// own, so when it fails the fixed text is tried, which needs the least.
void Report( const char* message ) noexcept
{
   try
   {
      Host().reportError( message );
      return;
   }
   catch ( ... )
   {
   }
   try
   {
      Host().reportError( outOfMemoryText );
   }
   catch ( ... )
   {
   }
}

// A thrown String is shown as UTF-8, which must be made first.
void ReportText( const String& text ) noexcept
{
   try
   {
      const IsoString message = text.ToUTF8();
      Report( message.CString() );
   }
   catch ( ... )
   {
      Report( outOfMemoryText );
   }
}

} // namespace

void HandleCaughtException()
{
   try
   {
      throw;
   }
   catch ( const FatalError& )
   {
      throw;
   }
   catch ( const ProcessAborted& )
   {
   }
   catch ( const ErrorAlreadyReported& )
   {
   }
   catch ( const Error& error )
   {
      Report( error.Message().c_str() );
   }
   catch ( const String& text )
   {
      ReportText( text );
   }
   catch ( const std::bad_alloc& )
   {
      Report( outOfMemoryText );
   }
   catch ( ... )
   {
      Report( "Unknown exception" );
   }
}

} // namespace pcl
