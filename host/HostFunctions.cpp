/*
 * Answers a loaded module's requests for host functions by name. It returns either a provider of
 * lookup tables or an install hook, each cast to the generic function type. The hook only records
 * the module pointer. TakeInstalledModule hands that pointer over once and clears it, so a second
 * take returns null until the module installs again.
 */
#include "HostFunctions.h"

#include <cstring>
#include <vector>

namespace corvane_host
{

namespace
{

pcl::MetaModule* s_installedModule = nullptr;

// Entry i holds i/255 (8-bit) or i/65535 (16-bit); built once, kept for the
// life of the host.
const pcl::PixelTraitsLUT* GetPixelTraitsLUT()
{
   // Function-local statics are built on the first call and live until the host exits; for
   // example, entry 128 of the 8-bit table is 128/255 ≈ 0.502.
   static const std::vector<double> uint8Table = [] {
      std::vector<double> table( 256 );
      for ( std::size_t i = 0; i < table.size(); ++i )
         table[i] = double( i ) / 255;
      return table;
   }();
   static const std::vector<double> uint16Table = [] {
      std::vector<double> table( 65536 );
      for ( std::size_t i = 0; i < table.size(); ++i )
         table[i] = double( i ) / 65535;
      return table;
   }();
   static const pcl::PixelTraitsLUT tables{ uint8Table.data(), uint16Table.data() };
   return &tables;
}

void InstallModule( pcl::MetaModule* module )
{
   s_installedModule = module;
}

template <typename Function>
pcl::HostFunction AsHostFunction( Function function )
{
   // The explicit template argument at each call site makes the function decay to exactly that
   // pointer type before it is reinterpreted.
   return reinterpret_cast<pcl::HostFunction>( function );
}

} // namespace

pcl::HostFunction ResolveHostFunction( const char* name )
{
   // Null and unknown names both give null rather than throwing.
   if ( name == nullptr )
      return nullptr;
   if ( std::strcmp( name, pcl::GetPixelTraitsLUTName ) == 0 )
      return AsHostFunction<pcl::GetPixelTraitsLUTFunction>( GetPixelTraitsLUT );
   if ( std::strcmp( name, pcl::InstallModuleName ) == 0 )
      return AsHostFunction<pcl::InstallModuleFunction>( InstallModule );
   return nullptr;
}

pcl::MetaModule* TakeInstalledModule() noexcept
{
   pcl::MetaModule* module = s_installedModule;
   s_installedModule = nullptr;
   return module;
}

} // namespace corvane_host
