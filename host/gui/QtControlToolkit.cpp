/*
 * Makes the GUI's controls, sizers and pictures for modules. A control's parent is taken to be a
 * WidgetControl, whose widget becomes the Qt parent of the new one; a null parent gives a widget
 * with none.
 */
#include "gui/QtControlToolkit.h"

#include "gui/BoxSizer.h"
#include "gui/ModuleControls.h"

#include "platform/Error.h"

#include <QImage>

#include <cstring>

namespace corvane_host
{

std::unique_ptr<ControlObject> QtControlToolkit::CreateControl( pcl::ControlKind kind, ControlObject* parent )
{
   QWidget* parentWidget = parent != nullptr ? static_cast<WidgetControl*>( parent )->Widget() : nullptr;
   switch ( kind )
   {
   case pcl::ControlKind::Plain:
      return std::make_unique<PlainControl>( parentWidget );
   case pcl::ControlKind::Label:
      return std::make_unique<LabelControl>( parentWidget );
   case pcl::ControlKind::NumericControl:
      return std::make_unique<NumericControlObject>( parentWidget );
   case pcl::ControlKind::ToolButton:
      return std::make_unique<ToolButtonControl>( parentWidget );
   }
   // Reached only for a kind outside the four handled, such as a number cast from a module's code.
   throw pcl::Error( "Control/Create: unknown kind of control " + std::to_string( int( kind ) ) + "." );
}

std::unique_ptr<SizerObject> QtControlToolkit::CreateSizer( bool vertical )
{
   return std::make_unique<BoxSizer>( vertical );
}

std::unique_ptr<BitmapObject> QtControlToolkit::LoadBitmap( const std::string& resourcePath )
{
   // A path with no picture gives a null image; the conversion makes each pixel one 32-bit ARGB
   // word, the layout the row copy below assumes.
   const QImage image = QImage( QString::fromStdString( resourcePath ) ).convertToFormat( QImage::Format_ARGB32 );
   if ( image.isNull() )
      throw pcl::Error( "Bitmap/FromResource: the host has no picture '" + resourcePath + "'." );
   auto bitmap = std::make_unique<BitmapObject>( image.width(), image.height() );
   // Each scan line is copied into consecutive bitmap rows, width × 4 bytes each, with sizes
   // computed in std::size_t so large pictures do not overflow int.
   for ( int y = 0; y < image.height(); ++y )
      std::memcpy( bitmap->Pixels() + std::size_t( y ) * std::size_t( image.width() ), image.constScanLine( y ),
                   std::size_t( image.width() ) * sizeof( uint32_t ) );
   return bitmap;
}

} // namespace corvane_host
