#include "platform/GenericImage.h"

#include <gtest/gtest.h>

namespace
{

// Every plane follows the one before it in memory, in a new image and in the
// copy a writer makes of shared pixels: the FITS reader decodes tiles that
// span several planes through the first plane's pointer, and an image of
// very many small planes costs what its samples do.
TEST( GenericImageTest, ThePlanesLieOneAfterAnotherInMemory )
{
   pcl::UInt16Image image;
   image.AllocateData( 3, 2, 1000, pcl::ColorSpace::Gray );
   const pcl::UInt16Image shared = image;
   image.EnsureUnique();  // the writer's copy
   for ( const pcl::UInt16Image* pixels : { &shared, static_cast<const pcl::UInt16Image*>( &image ) } )
      for ( int c = 1; c < pixels->NumberOfChannels(); ++c )
         ASSERT_EQ( pixels->PixelData( c ), pixels->PixelData( 0 ) + size_t( c ) * pixels->NumberOfPixels() )
            << "plane " << c;
   EXPECT_NE( image.PixelData( 0 ), shared.PixelData( 0 ) );
}

} // namespace
