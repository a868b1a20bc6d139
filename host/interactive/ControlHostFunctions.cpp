// The host functions of controls, sizers, bitmaps and drawing on controls:
// each hands the module's request to the object its handle points to, or to
// the GUI's toolkit for new objects.

#include "core/HostFunctionTable.h"

#include "interactive/ControlObject.h"
#include "interactive/ControlToolkit.h"
#include "interactive/GraphicsContext.h"

#include "platform/Error.h"

namespace corvane_host
{

namespace
{

// Turns a module's control handle into the control to act on. The handle is cast to ControlHandle,
// the base of both the host's controls and interface windows, and Control() resolves it: a host
// control to itself, an interface window to its area. A null handle throws pcl::Error instead of
// being dereferenced.
ControlObject& AsControl( pcl::HostControl* handle )
{
   if ( handle == nullptr )
      throw pcl::Error( "Invalid control: a null control handle." );
   return static_cast<ControlHandle*>( handle )->Control();
}

// Sizer handles come from SizerCreate as SizerObject, so the handle is cast straight back. A null
// handle throws before any use.
SizerObject& AsSizer( pcl::HostSizer* handle )
{
   if ( handle == nullptr )
      throw pcl::Error( "Invalid sizer: a null sizer handle." );
   return *static_cast<SizerObject*>( handle );
}

// Bitmap handles come from BitmapCreate or BitmapFromResource as BitmapObject and are cast
// straight back. A null handle throws.
BitmapObject& AsBitmap( pcl::HostBitmap* handle )
{
   if ( handle == nullptr )
      throw pcl::Error( "Invalid bitmap: a null bitmap handle." );
   return *static_cast<BitmapObject*>( handle );
}

// Graphics handles are the contexts that BeginGraphics returned, cast back to GraphicsContext.
GraphicsContext& AsGraphics( pcl::HostGraphics* handle )
{
   return *static_cast<GraphicsContext*>( handle );
}

// A null text from the module becomes the empty string, since building std::string from a null
// pointer is undefined.
std::string Text( const char* text )
{
   return text != nullptr ? text : "";
}

// --- Controls -------------------------------------------------------------------

pcl::HostControl* ControlCreate( pcl::ControlKind kind, pcl::HostControl* parent )
{
   // A null parent is passed on as no parent. A non-null one must resolve through AsControl, and
   // an interface window's handle yields its area as the parent.
   ControlObject* parentControl = parent != nullptr ? &AsControl( parent ) : nullptr;
   // release hands ownership to the module. The control lives until ControlDestroy deletes it
   // through the same handle.
   return ControlToolkit::Current().CreateControl( kind, parentControl ).release();
}

// Only controls the module made are released; an interface window stays.
void ControlDestroy( pcl::HostControl* control )
{
   // dynamic_cast yields null for an interface window, which is a ControlHandle but not a
   // ControlObject, and deleting null does nothing. A null handle is skipped outright.
   if ( control != nullptr )
      delete dynamic_cast<ControlObject*>( static_cast<ControlHandle*>( control ) );
}

void ControlSetObjectId( pcl::HostControl* control, const char* id )
{
   // Text turns a null id into the empty one, so the control always receives a string.
   AsControl( control ).SetObjectId( Text( id ) );
}

void ControlSetToolTip( pcl::HostControl* control, const char* text )
{
   AsControl( control ).SetToolTip( Text( text ) );
}

void ControlSetSizer( pcl::HostControl* control, pcl::HostSizer* sizer )
{
   // Both handles are resolved before SetSizer runs, so either null handle throws before the
   // control changes.
   AsControl( control ).SetSizer( AsSizer( sizer ) );
}

void ControlEnsureLayoutUpdated( pcl::HostControl* control )
{
   AsControl( control ).EnsureLayoutUpdated();
}

void ControlAdjustToContents( pcl::HostControl* control )
{
   AsControl( control ).AdjustToContents();
}

void ControlUpdate( pcl::HostControl* control )
{
   AsControl( control ).Update();
}

void ControlSetFixedSize( pcl::HostControl* control, int width, int height )
{
   AsControl( control ).SetFixedSize( width, height );
}

void ControlSize( pcl::HostControl* control, int* width, int* height )
{
   // The size comes back through the module's two out-pointers, both written by Size.
   AsControl( control ).Size( *width, *height );
}

void ControlEnable( pcl::HostControl* control, bool enable )
{
   AsControl( control ).Enable( enable );
}

double ControlDisplayPixelRatio( pcl::HostControl* control )
{
   // This is the ratio from logical to physical pixels, the unit the size and width calls on
   // controls use.
   return AsControl( control ).DisplayPixelRatio();
}

int FontWidth( pcl::HostControl* control, const char* text )
{
   // A null text is measured as the empty string.
   return AsControl( control ).TextWidth( Text( text ) );
}

void ControlOnPaint( pcl::HostControl* control, pcl::ControlPaintCallback callback, void* context )
{
   // The callback and its context are kept together as a ModuleHandler. Controls of any kind other
   // than plain throw pcl::Error from ControlObject's default.
   AsControl( control ).OnPaint( { callback, context } );
}

void ControlOnMousePress( pcl::HostControl* control, pcl::ControlMousePressCallback callback, void* context )
{
   AsControl( control ).OnMousePress( { callback, context } );
}

// --- Labels, numeric controls and tool buttons ----------------------------------

void LabelSetText( pcl::HostControl* control, const char* text )
{
   // Label and numeric calls accept a control of any kind. On the wrong kind, the virtual call
   // throws pcl::Error naming the operation and the kind needed.
   AsControl( control ).SetText( Text( text ) );
}

void LabelSetTextAlignment( pcl::HostControl* control, int alignment )
{
   AsControl( control ).SetTextAlignment( alignment );
}

void NumericControlSetLabelText( pcl::HostControl* control, const char* text )
{
   AsControl( control ).SetLabelText( Text( text ) );
}

void NumericControlSetLabelWidth( pcl::HostControl* control, int width )
{
   AsControl( control ).SetLabelWidth( width );
}

void NumericControlSetEditWidth( pcl::HostControl* control, int width )
{
   AsControl( control ).SetEditWidth( width );
}

void NumericControlSetSliderMinWidth( pcl::HostControl* control, int width )
{
   AsControl( control ).SetSliderMinWidth( width );
}

void NumericControlSetSliderRange( pcl::HostControl* control, int minimum, int maximum )
{
   // Minimum and maximum pass through as given; their order is not checked here.
   AsControl( control ).SetSliderRange( minimum, maximum );
}

void NumericControlSetValueRange( pcl::HostControl* control, double minimum, double maximum )
{
   AsControl( control ).SetValueRange( minimum, maximum );
}

void NumericControlSetPrecision( pcl::HostControl* control, int decimals )
{
   AsControl( control ).SetPrecision( decimals );
}

void NumericControlSetValue( pcl::HostControl* control, double value )
{
   AsControl( control ).SetValue( value );
}

void NumericControlOnValueUpdated( pcl::HostControl* control, pcl::NumericValueCallback callback, void* context )
{
   // The handler is stored as callback plus context, as with the paint and click handlers.
   AsControl( control ).OnValueUpdated( { callback, context } );
}

void ToolButtonSetIcon( pcl::HostControl* control, pcl::HostBitmap* icon )
{
   // The icon is resolved through AsBitmap, so a null icon throws before the button is touched.
   AsControl( control ).SetIcon( AsBitmap( icon ) );
}

void ToolButtonOnClick( pcl::HostControl* control, pcl::ButtonClickCallback callback, void* context )
{
   AsControl( control ).OnClick( { callback, context } );
}

// --- Sizers ---------------------------------------------------------------------

pcl::HostSizer* SizerCreate( bool vertical )
{
   // Ownership passes to the module, which ends the sizer's life with SizerDestroy.
   return ControlToolkit::Current().CreateSizer( vertical ).release();
}

void SizerDestroy( pcl::HostSizer* sizer )
{
   // Deletion runs SizerObject's virtual destructor, which frees the toolkit's concrete sizer. A
   // null handle deletes nothing.
   delete static_cast<SizerObject*>( sizer );
}

double SizerDisplayPixelRatio( pcl::HostSizer* sizer )
{
   return AsSizer( sizer ).DisplayPixelRatio();
}

void SizerSetSpacing( pcl::HostSizer* sizer, int spacing )
{
   AsSizer( sizer ).SetSpacing( spacing );
}

void SizerSetMargin( pcl::HostSizer* sizer, int margin )
{
   AsSizer( sizer ).SetMargin( margin );
}

void SizerAddStretch( pcl::HostSizer* sizer, int stretch )
{
   AsSizer( sizer ).AddStretch( stretch );
}

void SizerAddControl( pcl::HostSizer* sizer, pcl::HostControl* control, int stretch )
{
   AsSizer( sizer ).Add( AsControl( control ), stretch );
}

void SizerAddSizer( pcl::HostSizer* sizer, pcl::HostSizer* item, int stretch )
{
   AsSizer( sizer ).Add( AsSizer( item ), stretch );
}

// --- Bitmaps and drawing on controls --------------------------------------------

pcl::HostBitmap* BitmapCreate( int width, int height, int format )
{
   // Any format other than 1 is refused before anything is allocated. For example, format 0 fails
   // with a message ending "not format 0.". Negative dimensions are rejected by the BitmapObject
   // constructor.
   constexpr int argb32 = 1;
   if ( format != argb32 )
      throw pcl::Error( "Bitmap/Create: this host makes 32-bit ARGB bitmaps only, not format " + std::to_string( format )
                        + "." );
   // The module owns the new bitmap until BitmapDestroy.
   return new BitmapObject( width, height );
}

pcl::HostBitmap* BitmapFromResource( const char* path )
{
   // A null path is looked up as the empty path. An unknown resource throws pcl::Error from the
   // toolkit.
   return ControlToolkit::Current().LoadBitmap( Text( path ) ).release();
}

void BitmapDestroy( pcl::HostBitmap* bitmap )
{
   // The pixel buffer goes with the object, so a pointer from BitmapPixels is no longer usable
   // afterwards.
   delete static_cast<BitmapObject*>( bitmap );
}

uint32_t* BitmapPixels( pcl::HostBitmap* bitmap, int* width, int* height )
{
   // Both sizes are written before the pointer returns, so the module knows the buffer holds width
   // × height pixels, row after row. BitmapObject offers no way to resize, so the pointer lasts as
   // long as the bitmap.
   BitmapObject& b = AsBitmap( bitmap );
   *width = b.Width();
   *height = b.Height();
   return b.Pixels();
}

pcl::HostGraphics* GraphicsBegin( pcl::HostControl* control )
{
   // A plain control returns a new context that the caller owns and ends with GraphicsEnd.
   // Controls of other kinds throw.
   return AsControl( control ).BeginGraphics();
}

void GraphicsEnd( pcl::HostGraphics* graphics )
{
   // Ending the drawing means deleting the context that BeginGraphics made.
   delete static_cast<GraphicsContext*>( graphics );
}

void GraphicsEnableSmoothInterpolation( pcl::HostGraphics* graphics, bool enable )
{
   AsGraphics( graphics ).EnableSmoothInterpolation( enable );
}

void GraphicsDrawScaledBitmap( pcl::HostGraphics* graphics, double x0, double y0, double x1, double y1,
                               pcl::HostBitmap* bitmap )
{
   // Both the context and the bitmap are resolved before drawing, so a null bitmap throws.
   AsGraphics( graphics ).DrawScaledBitmap( pcl::DRect{ x0, y0, x1, y1 }.Ordered(), AsBitmap( bitmap ) );
}

// Each entry pairs a pcl name with a function, cast by AsHostFunction to the signature type that
// name expects. Several names share one type, such as ControlSetTextFunction for object id, tool
// tip, label text and numeric label text. The array has static storage, so the span returned below
// never dangles.
const NamedHostFunction s_functions[] = {
   { pcl::ControlCreateName, AsHostFunction<pcl::ControlCreateFunction>( ControlCreate ) },
   { pcl::ControlDestroyName, AsHostFunction<pcl::ControlActionFunction>( ControlDestroy ) },
   { pcl::ControlSetObjectIdName, AsHostFunction<pcl::ControlSetTextFunction>( ControlSetObjectId ) },
   { pcl::ControlSetToolTipName, AsHostFunction<pcl::ControlSetTextFunction>( ControlSetToolTip ) },
   { pcl::ControlSetSizerName, AsHostFunction<pcl::ControlSetSizerFunction>( ControlSetSizer ) },
   { pcl::ControlEnsureLayoutUpdatedName, AsHostFunction<pcl::ControlActionFunction>( ControlEnsureLayoutUpdated ) },
   { pcl::ControlAdjustToContentsName, AsHostFunction<pcl::ControlActionFunction>( ControlAdjustToContents ) },
   { pcl::ControlUpdateName, AsHostFunction<pcl::ControlActionFunction>( ControlUpdate ) },
   { pcl::ControlSetFixedSizeName, AsHostFunction<pcl::ControlSetSizeFunction>( ControlSetFixedSize ) },
   { pcl::ControlSizeName, AsHostFunction<pcl::ControlSizeFunction>( ControlSize ) },
   { pcl::ControlEnableName, AsHostFunction<pcl::ControlSetFlagFunction>( ControlEnable ) },
   { pcl::ControlDisplayPixelRatioName, AsHostFunction<pcl::ControlRealFunction>( ControlDisplayPixelRatio ) },
   { pcl::FontWidthName, AsHostFunction<pcl::FontWidthFunction>( FontWidth ) },
   { pcl::ControlOnPaintName, AsHostFunction<pcl::ControlOnPaintFunction>( ControlOnPaint ) },
   { pcl::ControlOnMousePressName, AsHostFunction<pcl::ControlOnMousePressFunction>( ControlOnMousePress ) },
   { pcl::LabelSetTextName, AsHostFunction<pcl::ControlSetTextFunction>( LabelSetText ) },
   { pcl::LabelSetTextAlignmentName, AsHostFunction<pcl::ControlSetIntegerFunction>( LabelSetTextAlignment ) },
   { pcl::NumericControlSetLabelTextName, AsHostFunction<pcl::ControlSetTextFunction>( NumericControlSetLabelText ) },
   { pcl::NumericControlSetLabelWidthName,
     AsHostFunction<pcl::ControlSetIntegerFunction>( NumericControlSetLabelWidth ) },
   { pcl::NumericControlSetEditWidthName, AsHostFunction<pcl::ControlSetIntegerFunction>( NumericControlSetEditWidth ) },
   { pcl::NumericControlSetSliderMinWidthName,
     AsHostFunction<pcl::ControlSetIntegerFunction>( NumericControlSetSliderMinWidth ) },
   { pcl::NumericControlSetSliderRangeName,
     AsHostFunction<pcl::ControlSetIntegerRangeFunction>( NumericControlSetSliderRange ) },
   { pcl::NumericControlSetValueRangeName,
     AsHostFunction<pcl::ControlSetRealRangeFunction>( NumericControlSetValueRange ) },
   { pcl::NumericControlSetPrecisionName, AsHostFunction<pcl::ControlSetIntegerFunction>( NumericControlSetPrecision ) },
   { pcl::NumericControlSetValueName, AsHostFunction<pcl::ControlSetRealFunction>( NumericControlSetValue ) },
   { pcl::NumericControlOnValueUpdatedName,
     AsHostFunction<pcl::NumericControlOnValueUpdatedFunction>( NumericControlOnValueUpdated ) },
   { pcl::ToolButtonSetIconName, AsHostFunction<pcl::ToolButtonSetIconFunction>( ToolButtonSetIcon ) },
   { pcl::ToolButtonOnClickName, AsHostFunction<pcl::ToolButtonOnClickFunction>( ToolButtonOnClick ) },
   { pcl::SizerCreateName, AsHostFunction<pcl::SizerCreateFunction>( SizerCreate ) },
   { pcl::SizerDestroyName, AsHostFunction<pcl::SizerActionFunction>( SizerDestroy ) },
   { pcl::SizerDisplayPixelRatioName, AsHostFunction<pcl::SizerRealFunction>( SizerDisplayPixelRatio ) },
   { pcl::SizerSetSpacingName, AsHostFunction<pcl::SizerSetIntegerFunction>( SizerSetSpacing ) },
   { pcl::SizerSetMarginName, AsHostFunction<pcl::SizerSetIntegerFunction>( SizerSetMargin ) },
   { pcl::SizerAddStretchName, AsHostFunction<pcl::SizerSetIntegerFunction>( SizerAddStretch ) },
   { pcl::SizerAddControlName, AsHostFunction<pcl::SizerAddControlFunction>( SizerAddControl ) },
   { pcl::SizerAddSizerName, AsHostFunction<pcl::SizerAddSizerFunction>( SizerAddSizer ) },
   { pcl::BitmapCreateName, AsHostFunction<pcl::BitmapCreateFunction>( BitmapCreate ) },
   { pcl::BitmapFromResourceName, AsHostFunction<pcl::BitmapFromResourceFunction>( BitmapFromResource ) },
   { pcl::BitmapDestroyName, AsHostFunction<pcl::BitmapDestroyFunction>( BitmapDestroy ) },
   { pcl::BitmapPixelsName, AsHostFunction<pcl::BitmapPixelsFunction>( BitmapPixels ) },
   { pcl::GraphicsBeginName, AsHostFunction<pcl::GraphicsBeginFunction>( GraphicsBegin ) },
   { pcl::GraphicsEndName, AsHostFunction<pcl::GraphicsEndFunction>( GraphicsEnd ) },
   { pcl::GraphicsEnableSmoothInterpolationName,
     AsHostFunction<pcl::GraphicsSetFlagFunction>( GraphicsEnableSmoothInterpolation ) },
   { pcl::GraphicsDrawScaledBitmapName, AsHostFunction<pcl::GraphicsDrawBitmapFunction>( GraphicsDrawScaledBitmap ) },
};

} // namespace

// The span views the static array, one entry for each function defined above.
std::span<const NamedHostFunction> ControlHostFunctions()
{
   return s_functions;
}

} // namespace corvane_host
