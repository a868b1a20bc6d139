// The platform's module entry protocol: identification and initialisation
// (see HostApi.h).

#include "platform/Error.h"
#include "platform/HostApi.h"
#include "platform/HostServices.h"
#include "platform/MetaModule.h"

#include <cstdio>
#include <string>

namespace pcl
{

namespace
{

// When no module has been registered, this throws with the calling entry point's name as a prefix.
MetaModule& InstalledModule( const char* entry )
{
   MetaModule* module = RegisteredModule();
   if ( module == nullptr )
      throw Error( std::string( entry ) + ": the module is not installed (InstallPixInsightModule has not run)." );
   return *module;
}

std::string Hexadecimal( uint32_t value )
{
   // "0x" plus at most eight hexadecimal digits plus the terminating zero fits in 16 characters.
   // For example, 255 becomes "0xFF".
   char text[16];
   std::snprintf( text, sizeof( text ), "0x%X", static_cast<unsigned>( value ) );
   return text;
}

} // namespace

} // namespace pcl

using namespace pcl;

extern "C" void IdentifyPixInsightModule( ModuleIdentity* identity )
{
   // Identification fails with an Error when no module object has been constructed.
   const MetaModule& module = InstalledModule( "IdentifyPixInsightModule" );
   identity->versionSignature = module.Version();
   identity->name = module.Name();
   identity->description = module.Description();
   identity->company = module.Company();
   identity->author = module.Author();
   identity->copyright = module.Copyright();
   identity->tradeMarks = module.TradeMarks();
   identity->originalFileName = module.OriginalFileName();
   module.GetReleaseDate( identity->releaseYear, identity->releaseMonth, identity->releaseDay );
}

// Initialisation runs its checks in order: version, resolver, module, function lookups, then
// tables. Nothing is installed until all of them pass, so a failure leaves the earlier state as it
// was.
extern "C" void InitializePixInsightModule( HostFunctionResolver resolver, uint32_t apiVersion )
{
   // The version is checked before the resolver is ever called.
   if ( apiVersion < MinimumHostApiVersion )
      throw Error( "InitializePixInsightModule: host API version " + Hexadecimal( apiVersion ) + " is not supported; version "
                   + Hexadecimal( MinimumHostApiVersion ) + " or later is required." );
   if ( resolver == nullptr )
      throw Error( "InitializePixInsightModule: the host gave no function resolver." );
   MetaModule& module = InstalledModule( "InitializePixInsightModule" );

   // The two entry functions are resolved before the services table. A missing name in either step
   // throws before anything is replaced.
   auto getPixelTraitsLUT = ResolveHostFunction<GetPixelTraitsLUTFunction>( resolver, GetPixelTraitsLUTName );
   auto installModule = ResolveHostFunction<InstallModuleFunction>( resolver, InstallModuleName );
   const HostServices services = ResolveHostServices( resolver );

   const PixelTraitsLUT* tables = getPixelTraitsLUT();
   // Both conversion tables must be present before InstallPixelTraitsLUT is given them.
   if ( tables == nullptr || tables->uint8ToDouble == nullptr || tables->uint16ToDouble == nullptr )
      throw Error( std::string( "InitializePixInsightModule: the host function \"" ) + GetPixelTraitsLUTName
                   + "\" returned no conversion tables." );
   InstallPixelTraitsLUT( tables );
   SetHostServices( services );
   // The host receives the module only after the tables and services are in place.
   installModule( &module );
}
