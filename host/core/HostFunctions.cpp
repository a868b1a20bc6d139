/*
 * Answers a module's lookups of host functions by name, and supplies the batch-side functions:
 * pixel lookup tables, module installation, view and window queries, and console control. Each
 * view or window function takes an opaque handle the module holds, turns it back into the host's
 * View or ImageWindow, and delegates to it. ResolveHostFunction searches the batch table, then the
 * interactive table, then the control table, and returns the first name that matches.
 * HostFunctionNames lists the three tables in that same order. InstallModule records the module it
 * receives and registers its interfaces, and TakeInstalledModule hands that pointer out once.
 */
#include "core/HostFunctions.h"

#include "core/Console.h"
#include "core/HostFunctionTable.h"
#include "core/ImageWindow.h"
#include "core/View.h"

#include <cstring>
#include <vector>

namespace corvane_host
{

namespace
{

// InstallModule sets this and TakeInstalledModule clears it, so a second Take with no new install
// in between yields null.
pcl::MetaModule* s_installedModule = nullptr;

// Entry i holds i/255 (8-bit) or i/65535 (16-bit); built once, kept for the
// life of the host.
const pcl::PixelTraitsLUT* GetPixelTraitsLUT()
{
   // Each static lambda runs once, on the first call; every later call returns pointers into the
   // same vectors.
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
   // The struct points into the two static vectors, which live as long as the host. For example,
   // 8-bit entry 255 is 1.0 and entry 51 is 0.2.
   static const pcl::PixelTraitsLUT tables{ uint8Table.data(), uint16Table.data() };
   return &tables;
}

// The host registers the module's interfaces as it receives the module.
void InstallModule( pcl::MetaModule* module )
{
   s_installedModule = module;
   // A null module is still recorded, which clears any earlier one, but it registers no
   // interfaces.
   if ( module != nullptr )
      RegisterModuleInterfaces( *module );
}

// --- Views and image windows ----------------------------------------------
// A handle the module passes back is the address of one of the host's own
// views or windows (see HostHandles.h).

View& AsView( pcl::HostView* handle )
{
   return *static_cast<View*>( handle );
}

ImageWindow& AsWindow( pcl::HostWindow* handle )
{
   return *static_cast<ImageWindow*>( handle );
}

bool ViewIsPreview( pcl::HostView* view )
{
   return AsView( view ).IsPreview();
}

pcl::AbstractImage* ViewImage( pcl::HostView* view )
{
   return &AsView( view ).Image();
}

void ViewGetSize( pcl::HostView* view, int* width, int* height )
{
   // Reports the size of the view's own image, so a preview made from a rectangle reports the
   // rectangle's width and height.
   const pcl::AbstractImage& image = AsView( view ).Image();
   *width = image.Width();
   *height = image.Height();
}

pcl::HostWindow* ViewWindow( pcl::HostView* view )
{
   return &AsView( view ).Window();
}

void ViewLock( pcl::HostView* view )
{
   AsView( view ).Lock();
}

void ViewUnlock( pcl::HostView* view )
{
   AsView( view ).Unlock();
}

pcl::HostView* WindowMainView( pcl::HostWindow* window )
{
   return &AsWindow( window ).MainView();
}

pcl::HostWindow* WindowMask( pcl::HostWindow* window )
{
   // Returns the window's mask pointer as it is: null when the window has no mask.
   return AsWindow( window ).Mask();
}

bool WindowIsMaskEnabled( pcl::HostWindow* window )
{
   return AsWindow( window ).IsMaskEnabled();
}

bool WindowIsMaskInverted( pcl::HostWindow* window )
{
   return AsWindow( window ).IsMaskInverted();
}

// --- Console ----------------------------------------------------------------

void ConsoleEnableAbort()
{
   Console::Instance().EnableAbort();
}

void ConsoleDisableAbort()
{
   Console::Instance().DisableAbort();
}

bool StatusReport( pcl::StatusEvent event, const char* info, std::size_t count, std::size_t total )
{
   // A null info pointer is passed on as an empty string, so the console always receives text.
   return Console::Instance().Report( event, info != nullptr ? info : "", count, total );
}

// The functions of the batch side, by name.
const NamedHostFunction s_batchFunctions[] = {
   { pcl::GetPixelTraitsLUTName, AsHostFunction<pcl::GetPixelTraitsLUTFunction>( GetPixelTraitsLUT ) },
   { pcl::InstallModuleName, AsHostFunction<pcl::InstallModuleFunction>( InstallModule ) },
   { pcl::ViewIsPreviewName, AsHostFunction<pcl::ViewIsPreviewFunction>( ViewIsPreview ) },
   { pcl::ViewImageName, AsHostFunction<pcl::ViewImageFunction>( ViewImage ) },
   { pcl::ViewGetSizeName, AsHostFunction<pcl::ViewGetSizeFunction>( ViewGetSize ) },
   { pcl::ViewWindowName, AsHostFunction<pcl::ViewWindowFunction>( ViewWindow ) },
   { pcl::ViewLockName, AsHostFunction<pcl::ViewLockFunction>( ViewLock ) },
   { pcl::ViewUnlockName, AsHostFunction<pcl::ViewLockFunction>( ViewUnlock ) },
   { pcl::WindowMainViewName, AsHostFunction<pcl::WindowMainViewFunction>( WindowMainView ) },
   { pcl::WindowMaskName, AsHostFunction<pcl::WindowMaskFunction>( WindowMask ) },
   { pcl::WindowIsMaskEnabledName, AsHostFunction<pcl::WindowFlagFunction>( WindowIsMaskEnabled ) },
   { pcl::WindowIsMaskInvertedName, AsHostFunction<pcl::WindowFlagFunction>( WindowIsMaskInverted ) },
   { pcl::ConsoleEnableAbortName, AsHostFunction<pcl::ConsoleAbortFunction>( ConsoleEnableAbort ) },
   { pcl::ConsoleDisableAbortName, AsHostFunction<pcl::ConsoleAbortFunction>( ConsoleDisableAbort ) },
   { pcl::StatusReportName, AsHostFunction<pcl::StatusReportFunction>( StatusReport ) },
};

} // namespace

pcl::HostFunction ResolveHostFunction( const char* name )
{
   // A null name returns before any strcmp is reached.
   if ( name == nullptr )
      return nullptr;
   // The tables are searched in this order and the first exact match wins, so a name found in more
   // than one table resolves to its earliest entry.
   for ( std::span<const NamedHostFunction> table : { std::span<const NamedHostFunction>( s_batchFunctions ),
                                                      InteractiveHostFunctions(), ControlHostFunctions() } )
      for ( const NamedHostFunction& entry : table )
         if ( std::strcmp( name, entry.name ) == 0 )
            return entry.function;
   return nullptr;
}

std::vector<const char*> HostFunctionNames()
{
   // Collects the names in the order ResolveHostFunction searches them. A name that appears in
   // more than one table is listed once for each table.
   std::vector<const char*> names;
   for ( const NamedHostFunction& entry : s_batchFunctions )
      names.push_back( entry.name );
   for ( const NamedHostFunction& entry : InteractiveHostFunctions() )
      names.push_back( entry.name );
   for ( const NamedHostFunction& entry : ControlHostFunctions() )
      names.push_back( entry.name );
   return names;
}

pcl::MetaModule* TakeInstalledModule() noexcept
{
   // Reads the pointer and then clears it, so each installed module is handed out only once.
   pcl::MetaModule* module = s_installedModule;
   s_installedModule = nullptr;
   return module;
}

} // namespace corvane_host
