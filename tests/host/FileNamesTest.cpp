// A name typed without an extension gets the default one; any other is kept.

#include "files/FileNames.h"

#include <gtest/gtest.h>

namespace
{

TEST( FileNamesTest, TheDefaultExtensionOnlyForANameWithout )
{
   const struct
   {
      const char* typed;
      const char* saved;
   } cases[] = {
      { "/home/me/sky", "/home/me/sky.fits" },
      { "sky", "sky.fits" },
      { "/home/me/sky.fits", "/home/me/sky.fits" },
      { "/home/me/sky.fit", "/home/me/sky.fit" },        // another extension, kept as typed
      { "/home/me/sky.v2.FITS", "/home/me/sky.v2.FITS" },
      { "/home/me.d/sky", "/home/me.d/sky.fits" },       // a dot in a folder's name is no extension
      { "/home/me/.sky", "/home/me/.sky.fits" },         // nor the dot of a hidden name
      { "/home/me/", "/home/me/" },                      // no file name at all: left to the write to refuse
   };
   for ( const auto& c : cases )
      EXPECT_EQ( corvane_host::WithDefaultExtension( c.typed, ".fits" ), c.saved ) << c.typed;
}

} // namespace
