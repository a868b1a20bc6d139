/*
 * Fills a host-services table with lambdas that stand in for the host's control, sizer, bitmap and
 * graphics functions. Each lambda casts the opaque handle the module passes back to the test
 * object it was given. Create functions allocate TestControl, TestSizer, TestBitmap and
 * TestGraphics with new, and the matching destroy functions delete them, so each handle lives from
 * one call to the other. Most setters just record the module's request in fields, and registered
 * handlers are stored with their context for tests to invoke. Functions that record or read
 * through the host use InteractiveTestHost::Current() at call time, so a host must exist whenever
 * they run.
 */
#include "support/TestControls.h"

#include "platform/Error.h"
#include "support/InteractiveTestHost.h"

#include <cmath>

namespace test
{

namespace
{

// Casts back to the TestControl that controlCreate made; a null handle throws pcl::Error, which is
// why some functions call this only for that check.
TestControl& AsControl( pcl::HostControl* handle )
{
   if ( handle == nullptr )
      throw pcl::Error( "test host: a null control handle" );
   return *static_cast<TestControl*>( handle );
}

// Casts back to the TestSizer that sizerCreate allocated.
TestSizer& AsSizer( pcl::HostSizer* handle )
{
   return *static_cast<TestSizer*>( handle );
}

// Casts back to the TestBitmap made by NewBitmap, through bitmapCreate or bitmapFromResource.
TestBitmap& AsBitmap( pcl::HostBitmap* handle )
{
   return *static_cast<TestBitmap*>( handle );
}

InteractiveTestHost& Host()
{
   return InteractiveTestHost::Current();
}

// A bitmap the module draws on is open for the test host's graphics context.
struct TestGraphics : pcl::HostGraphics
{
   // The last smoothing setting, copied into each drawn bitmap's record; a new context starts
   // smooth.
   bool smooth = true;
};

// Pixels start at 0, transparent black in 0xAARRGGBB; the product is taken in std::size_t so 50000
// × 50000 (2.5e9) does not overflow int.
TestBitmap* NewBitmap( int width, int height )
{
   auto* bitmap = new TestBitmap;
   bitmap->width = width;
   bitmap->height = height;
   bitmap->pixels.assign( std::size_t( width ) * std::size_t( height ), 0 );
   return bitmap;
}

// The test host's icons: a 16 × 16 picture (32 × 32 for "@2x") of every
// resource under ":/icons/".
constexpr int iconSide = 16;

TestBitmap* BitmapFromResource( const char* path )
{
   const std::string resource = path;
   // rfind from position 0 tests whether the path starts with ":/icons/"; any other path throws.
   if ( resource.rfind( ":/icons/", 0 ) != 0 )
      throw pcl::Error( "test host: no resource " + resource );
   // "@2x" anywhere in the path gives 32 × 32, e.g. ":/icons/x@2x", otherwise 16 × 16.
   const int side = resource.find( "@2x" ) != std::string::npos ? 2 * iconSide : iconSide;
   TestBitmap* bitmap = NewBitmap( side, side );
   // The pixels stay zero; only the recorded path tells icons apart.
   bitmap->resource = resource;
   return bitmap;
}

void AddControlFunctions( pcl::HostServices& s )
{
   // The parent handle is ignored; each control starts from TestControl's defaults with the
   // requested kind.
   s.controlCreate = []( pcl::ControlKind kind, pcl::HostControl* ) -> pcl::HostControl* {
      auto* control = new TestControl;
      control->kind = kind;
      return control;
   };
   // Going through AsControl makes a null handle throw instead of being a silent no-op delete.
   s.controlDestroy = []( pcl::HostControl* c ) { delete &AsControl( c ); };
   s.controlSetObjectId = []( pcl::HostControl* c, const char* id ) { AsControl( c ).objectId = id; };
   s.controlSetToolTip = []( pcl::HostControl* c, const char* text ) { AsControl( c ).toolTip = text; };
   s.controlSetSizer = []( pcl::HostControl* c, pcl::HostSizer* sizer ) { AsControl( c ).sizer = &AsSizer( sizer ); };
   s.controlEnsureLayoutUpdated = []( pcl::HostControl* c ) { AsControl( c ); };
   // Contents are taken to need 400 × 120 physical pixels.
   s.controlAdjustToContents = []( pcl::HostControl* c ) {
      AsControl( c ).width = 400;
      AsControl( c ).height = 120;
   };
   // Records "repaint OBJECTID" instead of painting; a test runs the paint handler through Paint.
   s.controlUpdate = []( pcl::HostControl* c ) { Host().requests.push_back( "repaint " + AsControl( c ).objectId ); };
   s.controlSetFixedSize = []( pcl::HostControl* c, int width, int height ) {
      TestControl& control = AsControl( c );
      control.width = width;
      control.height = height;
      control.fixedSize = true;
   };
   s.controlSize = []( pcl::HostControl* c, int* width, int* height ) {
      *width = AsControl( c ).width;
      *height = AsControl( c ).height;
   };
   s.controlEnable = []( pcl::HostControl* c, bool enable ) { AsControl( c ).enabled = enable; };
   // Read on every call, so a test may change the host's ratio between calls.
   s.controlDisplayPixelRatio = []( pcl::HostControl* c ) {
      AsControl( c );
      return Host().displayPixelRatio;
   };
   // Character count × 7 × ratio, rounded: "abc" at 1.5 gives lround(31.5) = 32. size() counts
   // bytes, so a multibyte UTF-8 character counts more than once.
   s.fontWidth = []( pcl::HostControl* c, const char* text ) {
      AsControl( c );
      return int( std::lround( testCharacterWidth * Host().displayPixelRatio * double( std::string( text ).size() ) ) );
   };
   // Only the last registered handler and its context are kept.
   s.controlOnPaint = []( pcl::HostControl* c, pcl::ControlPaintCallback callback, void* context ) {
      AsControl( c ).onPaint = callback;
      AsControl( c ).paintContext = context;
   };
   s.controlOnMousePress = []( pcl::HostControl* c, pcl::ControlMousePressCallback callback, void* context ) {
      AsControl( c ).onMousePress = callback;
      AsControl( c ).mousePressContext = context;
   };
}

void AddLabelAndNumericFunctions( pcl::HostServices& s )
{
   s.labelSetText = []( pcl::HostControl* c, const char* text ) { AsControl( c ).text = text; };
   s.labelSetTextAlignment = []( pcl::HostControl* c, int alignment ) { AsControl( c ).textAlignment = alignment; };
   // A numeric control's label shares the text field with a label's text.
   s.numericControlSetLabelText = []( pcl::HostControl* c, const char* text ) { AsControl( c ).text = text; };
   s.numericControlSetLabelWidth = []( pcl::HostControl* c, int width ) { AsControl( c ).labelWidth = width; };
   s.numericControlSetEditWidth = []( pcl::HostControl* c, int width ) { AsControl( c ).editWidth = width; };
   s.numericControlSetSliderMinWidth = []( pcl::HostControl* c, int width ) { AsControl( c ).sliderMinWidth = width; };
   s.numericControlSetSliderRange = []( pcl::HostControl* c, int minimum, int maximum ) {
      AsControl( c ).sliderMinimum = minimum;
      AsControl( c ).sliderMaximum = maximum;
   };
   s.numericControlSetValueRange = []( pcl::HostControl* c, double minimum, double maximum ) {
      AsControl( c ).minimum = minimum;
      AsControl( c ).maximum = maximum;
   };
   s.numericControlSetPrecision = []( pcl::HostControl* c, int decimals ) { AsControl( c ).decimals = decimals; };
   // Stores the value without calling onValueUpdated.
   s.numericControlSetValue = []( pcl::HostControl* c, double value ) { AsControl( c ).value = value; };
   s.numericControlOnValueUpdated = []( pcl::HostControl* c, pcl::NumericValueCallback callback, void* context ) {
      AsControl( c ).onValueUpdated = callback;
      AsControl( c ).valueContext = context;
   };
   // The icon is copied, so the module may destroy its bitmap and the control still keeps its size
   // and resource path.
   s.toolButtonSetIcon = []( pcl::HostControl* c, pcl::HostBitmap* icon ) { AsControl( c ).icon = AsBitmap( icon ); };
   s.toolButtonOnClick = []( pcl::HostControl* c, pcl::ButtonClickCallback callback, void* context ) {
      AsControl( c ).onClick = callback;
      AsControl( c ).clickContext = context;
   };
}

void AddSizerFunctions( pcl::HostServices& s )
{
   s.sizerCreate = []( bool vertical ) -> pcl::HostSizer* {
      auto* sizer = new TestSizer;
      sizer->vertical = vertical;
      return sizer;
   };
   // Deletes only this sizer; nested sizers added to it are referenced, not owned.
   s.sizerDestroy = []( pcl::HostSizer* sizer ) { delete &AsSizer( sizer ); };
   s.sizerDisplayPixelRatio = []( pcl::HostSizer* ) { return Host().displayPixelRatio; };
   s.sizerSetSpacing = []( pcl::HostSizer* sizer, int spacing ) { AsSizer( sizer ).spacing = spacing; };
   s.sizerSetMargin = []( pcl::HostSizer* sizer, int margin ) { AsSizer( sizer ).margin = margin; };
   s.sizerAddStretch = []( pcl::HostSizer* sizer, int stretch ) {
      // An item with neither control nor sizer is how a stretch is marked.
      AsSizer( sizer ).items.push_back( { nullptr, nullptr, stretch } );
   };
   // Items keep insertion order, so tests read the layout as the module built it.
   s.sizerAddControl = []( pcl::HostSizer* sizer, pcl::HostControl* c, int stretch ) {
      AsSizer( sizer ).items.push_back( { &AsControl( c ), nullptr, stretch } );
   };
   s.sizerAddSizer = []( pcl::HostSizer* sizer, pcl::HostSizer* item, int stretch ) {
      AsSizer( sizer ).items.push_back( { nullptr, &AsSizer( item ), stretch } );
   };
}

void AddBitmapAndGraphicsFunctions( pcl::HostServices& s )
{
   s.bitmapCreate = []( int width, int height, int format ) -> pcl::HostBitmap* {
      // Only format 1 is accepted; any other throws.
      if ( format != 1 )
         throw pcl::Error( "test host: bitmaps are 32-bit ARGB only" );
      return NewBitmap( width, height );
   };
   s.bitmapFromResource = []( const char* path ) -> pcl::HostBitmap* { return BitmapFromResource( path ); };
   s.bitmapDestroy = []( pcl::HostBitmap* bitmap ) { delete &AsBitmap( bitmap ); };
   // Returns the vector's own storage, so what the module writes is what the test later reads with
   // Pixel.
   s.bitmapPixels = []( pcl::HostBitmap* bitmap, int* width, int* height ) {
      *width = AsBitmap( bitmap ).width;
      *height = AsBitmap( bitmap ).height;
      return AsBitmap( bitmap ).pixels.data();
   };
   // The context belongs to no control; drawing is recorded on the host, not on the control.
   s.graphicsBegin = []( pcl::HostControl* c ) -> pcl::HostGraphics* {
      AsControl( c );
      return new TestGraphics;
   };
   // Deletes as TestGraphics, the type graphicsBegin allocated.
   s.graphicsEnd = []( pcl::HostGraphics* g ) { delete static_cast<TestGraphics*>( g ); };
   s.graphicsEnableSmoothInterpolation = []( pcl::HostGraphics* g, bool enable ) {
      static_cast<TestGraphics*>( g )->smooth = enable;
   };
   s.graphicsDrawScaledBitmap = []( pcl::HostGraphics* g, double x0, double y0, double x1, double y1,
                                    pcl::HostBitmap* bitmap ) {
      // Copies the bitmap with the rectangle and current smoothing, so later changes or
      // destruction of the module's bitmap leave the record intact.
      Host().drawn.push_back( { x0, y0, x1, y1, static_cast<TestGraphics*>( g )->smooth, AsBitmap( bitmap ) } );
   };
}

} // namespace

void AddControlServices( pcl::HostServices& services )
{
   // The four groups set distinct members, so their order does not matter; all are needed for a
   // complete table.
   AddControlFunctions( services );
   AddLabelAndNumericFunctions( services );
   AddSizerFunctions( services );
   AddBitmapAndGraphicsFunctions( services );
}

} // namespace test
