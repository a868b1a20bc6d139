/*
 * Loads a module library and takes it through its entry protocol: the three entry points are
 * looked up before any is called, then install, identify and initialise run in that order, and
 * what TakeInstalledModule yields after initialisation becomes the module's definitions. Each
 * failure throws pcl::Error naming the library path, and the library handle is never closed.
 */
#include "core/ModuleLoader.h"

#include "core/HostFunctions.h"

#include "platform/Error.h"
#include "platform/MetaModule.h"
#include "platform/MetaProcess.h"

#include <dlfcn.h>

#include <filesystem>

namespace corvane_host
{

namespace
{

void* OpenLibrary( const std::string& path )
{
   // RTLD_NOW reports unresolved symbols here rather than at a first call; RTLD_LOCAL keeps the
   // library's symbols from resolving those of libraries loaded later.
   void* handle = dlopen( path.c_str(), RTLD_NOW | RTLD_LOCAL );
   if ( handle == nullptr )
   {
      const char* reason = dlerror();
      throw pcl::Error( "Cannot load the module '" + path + "': " + ( reason != nullptr ? reason : "unknown error" ) );
   }
   return handle;
}

template <typename Function>
Function EntryPoint( void* handle, const std::string& path, const char* name )
{
   void* symbol = dlsym( handle, name );
   if ( symbol == nullptr )
      throw pcl::Error( "The module '" + path + "' does not export " + name + "." );
   return reinterpret_cast<Function>( symbol );
}

} // namespace

HostOffer DefaultHostOffer()
{
   return HostOffer{ ResolveHostFunction, pcl::HostApiVersion };
}

LoadedModule LoadedModule::Load( const std::string& path, const HostOffer& offer )
{
   void* handle = OpenLibrary( path );
   auto install = EntryPoint<pcl::InstallPixInsightModuleFunction>( handle, path, "InstallPixInsightModule" );
   auto identify = EntryPoint<pcl::IdentifyPixInsightModuleFunction>( handle, path, "IdentifyPixInsightModule" );
   auto initialize = EntryPoint<pcl::InitializePixInsightModuleFunction>( handle, path, "InitializePixInsightModule" );

   LoadedModule loaded;
   loaded.m_path = path;
   if ( int32_t status = install( 0 ); status != 0 )
      throw pcl::Error( "The module '" + path + "' failed to install (status " + std::to_string( status ) + ")." );
   identify( &loaded.m_identity );
   // Its result is dropped, so only what initialisation leaves is kept.
   TakeInstalledModule();
   initialize( offer.resolver, offer.apiVersion );
   loaded.m_module = TakeInstalledModule();
   if ( loaded.m_module == nullptr )
      throw pcl::Error( "The module '" + path + "' initialised without handing its definitions to the host." );
   return loaded;
}

const pcl::MetaProcess* LoadedModule::FindProcess( std::string_view id ) const
{
   // A linear scan; the first process with a matching identifier wins.
   for ( const pcl::MetaProcess* process : m_module->Processes() )
      if ( process->Id().View() == id )
         return process;
   return nullptr;
}

std::string DefaultModulePath()
{
   std::error_code error;
   std::filesystem::path executable = std::filesystem::read_symlink( "/proc/self/exe", error );
   // Without /proc/self/exe the bare name goes to dlopen, which then searches the library path for
   // it.
   if ( error )
      return "Corvane-pxm.so";
   return ( executable.parent_path() / "Corvane-pxm.so" ).string();
}

} // namespace corvane_host
