/*
 * Keeps one installed table set in a file-local pointer; PixelTraitsTables throws until
 * InstallPixelTraitsLUT has stored a non-null one.
 */
#include "platform/PixelTraitsLUT.h"

#include "platform/Error.h"

namespace pcl
{

namespace
{
const PixelTraitsLUT* s_tables = nullptr;
}

const PixelTraitsLUT& PixelTraitsTables()
{
   if ( s_tables == nullptr )
      throw Error( "Pixel traits conversion tables are not available: the module has not been initialized." );
   return *s_tables;
}

void InstallPixelTraitsLUT( const PixelTraitsLUT* tables )
{
   s_tables = tables;
}

} // namespace pcl
