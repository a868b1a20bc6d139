/*
 * Carries out the script's commands on image windows, their previews, their zoom, their history
 * and their masks. Each command looks a window up by name with WindowNamed and reads its other
 * words with the ScriptWords readers. Most commands then run their action inside RunReported. Each
 * mask command that changes a mask first checks, through MaskedWindowNamed and the mask's enabled
 * state, that the window is in a state where the Mask menu offers that command, and throws
 * ScriptError otherwise, so a script fails exactly where a person could not act.
 */
#include "script/ScriptDriver.h"

#include "core/ImageWindow.h"
#include "core/MessageText.h"
#include "gui/ImageWindowWidget.h"
#include "gui/MainWindow.h"
#include "interactive/InterfaceDispatch.h"
#include "interactive/Workspace.h"
#include "script/ScriptWords.h"

// The script's commands on image windows, their views and their masks.

namespace corvane_host
{

// --- Windows ------------------------------------------------------------------

void ScriptDriver::Open( const Arguments& a )
{
   RunReported( [&] { m_mainWindow.OpenImage( a[0], PathOf( a[1] ) ); } );
}

// As File > Close: a changed image asks Save, Discard or Cancel first.
void ScriptDriver::Close( const Arguments& a )
{
   m_mainWindow.CloseAsked( WindowNamed( a[0] ) );
}

void ScriptDriver::Preview( const Arguments& a )
{
   ImageWindow& window = WindowNamed( a[0] );
   // Words 2 to 5 give the preview's rectangle in pcl::Rect's constructor order; Integer throws
   // ScriptError on any word that is not a whole number, before the preview is attempted.
   const pcl::Rect rect{ Integer( a[2] ), Integer( a[3] ), Integer( a[4] ), Integer( a[5] ) };
   RunReported( [&] { window.CreatePreview( a[1], rect ); } );
}

void ScriptDriver::Activate( const Arguments& a )
{
   Workspace::Instance().Activate( WindowNamed( a[0] ) );
}

void ScriptDriver::Zoom( const Arguments& a )
{
   ImageWindow& window = WindowNamed( a[0] );
   const double factor = Real( a[1] );
   RunReported( [&] { m_mainWindow.WidgetOf( window ).SetZoom( factor ); } );
}

void ScriptDriver::Undo( const Arguments& a )
{
   ImageWindow& window = WindowNamed( a[0] );
   RunReported( [&] { Workspace::Instance().Undo( window ); } );
}

void ScriptDriver::Redo( const Arguments& a )
{
   ImageWindow& window = WindowNamed( a[0] );
   RunReported( [&] { Workspace::Instance().Redo( window ); } );
}

// --- Masks --------------------------------------------------------------------

// The Mask menu offers what changes a mask only for a window that has one.
ImageWindow& ScriptDriver::MaskedWindowNamed( const std::string& name, const char* command ) const
{
   ImageWindow& window = WindowNamed( name );
   if ( window.Mask() == nullptr )
      throw ScriptError{ "the window '" + Shown( name ) + "' has no mask: the Mask menu does not offer " + command
                         + " for it" };
   return window;
}

void ScriptDriver::Mask( const Arguments& a )
{
   // The word 'none' means Remove Mask, which needs the window to have a mask; any other word
   // names the mask window, looked up before SetMask runs, and mask stays null only for 'none'.
   ImageWindow& window = a[1] == "none" ? MaskedWindowNamed( a[0], "Remove Mask" ) : WindowNamed( a[0] );
   ImageWindow* mask = a[1] == "none" ? nullptr : &WindowNamed( a[1] );
   RunReported( [&] { Workspace::Instance().SetMask( window, mask ); } );
}

void ScriptDriver::MaskEnable( const Arguments& a )
{
   ImageWindow& window = MaskedWindowNamed( a[0], "Enable Mask" );
   if ( window.IsMaskEnabled() )
      throw ScriptError{ "the mask of '" + Shown( a[0] ) + "' is enabled: the Mask menu does not offer Enable Mask for it" };
   RunReported( [&] { Workspace::Instance().EnableMask( window, true ); } );
}

void ScriptDriver::MaskDisable( const Arguments& a )
{
   ImageWindow& window = MaskedWindowNamed( a[0], "Disable Mask" );
   if ( !window.IsMaskEnabled() )
      throw ScriptError{ "the mask of '" + Shown( a[0] ) + "' is disabled: the Mask menu does not offer Disable Mask for it" };
   RunReported( [&] { Workspace::Instance().EnableMask( window, false ); } );
}

void ScriptDriver::MaskInvert( const Arguments& a )
{
   ImageWindow& window = MaskedWindowNamed( a[0], "Invert Mask" );
   // Unlike Enable and Disable, no check of the current inversion precedes this; OnOff accepts
   // only 'on' or 'off'.
   const bool invert = OnOff( a[1] );
   RunReported( [&] { Workspace::Instance().InvertMask( window, invert ); } );
}

} // namespace corvane_host
