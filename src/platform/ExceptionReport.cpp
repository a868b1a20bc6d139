#include "platform/ExceptionReport.h"

#include "platform/HostServices.h"
#include "platform/String.h"

#include <new>

namespace pcl
{

ExceptionVerdict ClassifyException( std::exception_ptr exception )
{
   try
   {
      std::rethrow_exception( exception );
   }
   catch ( const FatalError& error )
   {
      return { true, false, error.Message() };
   }
   catch ( const ProcessAborted& )
   {
      return {};
   }
   catch ( const ErrorAlreadyReported& )
   {
      return {};
   }
   catch ( const Error& error )
   {
      return { false, true, error.Message() };
   }
   catch ( const String& text )
   {
      return { false, true, text.ToUTF8().ToStdString() };
   }
   catch ( const std::bad_alloc& )
   {
      return { false, true, "Out of memory" };
   }
   catch ( ... )
   {
      return { false, true, "Unknown exception" };
   }
}

void HandleCaughtException()
{
   const std::exception_ptr exception = std::current_exception();
   const ExceptionVerdict verdict = ClassifyException( exception );
   if ( verdict.rethrow )
      std::rethrow_exception( exception );
   if ( verdict.report )
      Host().reportError( verdict.message.c_str() );
}

} // namespace pcl
