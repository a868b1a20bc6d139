#include "support/TestHost.h"

#include <vector>

namespace test
{

void InstallConversionTables()
{
   static const std::vector<double> uint8Table = [] {
      std::vector<double> t( 256 );
      for ( int i = 0; i < 256; ++i )
         t[i] = i / 255.0;
      return t;
   }();
   static const std::vector<double> uint16Table = [] {
      std::vector<double> t( 65536 );
      for ( int i = 0; i < 65536; ++i )
         t[i] = i / 65535.0;
      return t;
   }();
   static const pcl::PixelTraitsLUT tables{ uint8Table.data(), uint16Table.data() };
   pcl::InstallPixelTraitsLUT( &tables );
}

// Every unit test may paint integer images: install the tables before main.
namespace
{
const bool s_installed = ( InstallConversionTables(), true );
}

} // namespace test
