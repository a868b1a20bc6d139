/*
 * Tests that an ImageWindow refuses a mask whose width or height differs from its image, drops a
 * mask whose window is destroyed, gives each preview its own copy of the image, and answers for
 * its views and itself through named host functions. Each test builds windows over all-zero 16-bit
 * grey images. The host-function test looks each function up by name, casts it to its pcl
 * function-pointer type and checks every answer against the window's own accessors.
 */
#include "HostTestImages.h"
#include "core/HostFunctions.h"
#include "core/ImageWindow.h"

#include "platform/Error.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

using corvane_host::ImageWindow;

// An owned one-channel 16-bit grey image with every sample 0, so any nonzero sample read back
// shows a write.
pcl::ImageVariant GreyImage( int width, int height )
{
   return FilledImage<pcl::UInt16PixelTraits>( width, height, 1, pcl::ColorSpace::Gray, 0 );
}

TEST( ImageWindowTest, AMaskOfOtherGeometryIsRefusedAndChangesNothing )
{
   ImageWindow window( "image", GreyImage( 20, 10 ) );
   ImageWindow fitting( "fitting", GreyImage( 20, 10 ) );
   // A fitting mask, disabled just after: each refused SetMask below must neither replace this
   // mask nor enable it again, though a successful SetMask does enable it.
   window.SetMask( fitting );
   window.EnableMask( false );

   // Each case changes one dimension or swaps both; 10x20 has the same pixel count as 20x10, so it
   // is refused only if width and height are compared separately.
   const struct
   {
      int width, height;
      const char* size;
   } cases[] = { { 10, 20, "10x20" }, { 20, 11, "20x11" }, { 19, 10, "19x10" } };
   for ( const auto& c : cases )
   {
      ImageWindow other( "other", GreyImage( c.width, c.height ) );
      try
      {
         window.SetMask( other );
         FAIL() << "accepted a " << c.size << " mask";
      }
      catch ( const pcl::Error& error )
      {
         // The message names both windows and gives the mask's size and then the image's, each as
         // width x height.
         EXPECT_EQ( error.Message(), std::string( "Cannot use 'other' as the mask of 'image': the mask is " ) + c.size
                                        + " pixels and the image 20x10; a mask must have the width and height of the image." );
      }
      // After the refusal the earlier mask is still in place and still disabled.
      EXPECT_EQ( window.Mask(), &fitting );
      EXPECT_FALSE( window.IsMaskEnabled() );
   }
}

TEST( ImageWindowTest, AClosedMaskWindowStopsBeingTheMask )
{
   ImageWindow window( "image", GreyImage( 8, 8 ) );
   auto mask = std::make_unique<ImageWindow>( "mask", GreyImage( 8, 8 ) );
   window.SetMask( *mask );
   EXPECT_EQ( window.Mask(), mask.get() );
   EXPECT_TRUE( window.IsMaskEnabled() );
   // Only the mask window is destroyed; the image window must then answer null rather than keep a
   // pointer to it.
   mask.reset();
   EXPECT_EQ( window.Mask(), nullptr );
}

TEST( ImageWindowTest, APreviewShowsACopyThatPaintsApart )
{
   ImageWindow window( "image", GreyImage( 8, 8 ) );
   corvane_host::View& preview = window.CreatePreview( "preview" );
   EXPECT_TRUE( preview.IsPreview() );
   EXPECT_TRUE( window.MainView().IsMainView() );
   EXPECT_EQ( &preview.Window(), &window );
   // Writing into the preview leaves the main image's sample at 0, so the preview's samples are
   // its own and not shared with the window's image.
   static_cast<pcl::UInt16Image&>( preview.Image() )( 3, 3 ) = 7;
   EXPECT_EQ( static_cast<pcl::UInt16Image&>( window.Image() )( 3, 3 ), 0 );
}

// The module reaches views and windows through the host functions.
TEST( ImageWindowTest, TheHostFunctionsAnswerForViewsAndWindows )
{
   using namespace pcl;
   ImageWindow window( "image", GreyImage( 8, 8 ) );
   ImageWindow mask( "mask", GreyImage( 8, 8 ) );
   corvane_host::View& preview = window.CreatePreview( "preview" );
   // Each name is resolved and cast to its function type; lock and unlock share ViewLockFunction,
   // and the enabled and inverted queries share WindowFlagFunction.
   auto resolve = []( const char* name ) { return corvane_host::ResolveHostFunction( name ); };
   auto isPreview = reinterpret_cast<ViewIsPreviewFunction>( resolve( ViewIsPreviewName ) );
   auto image = reinterpret_cast<ViewImageFunction>( resolve( ViewImageName ) );
   auto viewWindow = reinterpret_cast<ViewWindowFunction>( resolve( ViewWindowName ) );
   auto lock = reinterpret_cast<ViewLockFunction>( resolve( ViewLockName ) );
   auto unlock = reinterpret_cast<ViewLockFunction>( resolve( ViewUnlockName ) );
   auto mainView = reinterpret_cast<WindowMainViewFunction>( resolve( WindowMainViewName ) );
   auto maskOf = reinterpret_cast<WindowMaskFunction>( resolve( WindowMaskName ) );
   auto enabled = reinterpret_cast<WindowFlagFunction>( resolve( WindowIsMaskEnabledName ) );
   auto inverted = reinterpret_cast<WindowFlagFunction>( resolve( WindowIsMaskInvertedName ) );

   HostView* main = mainView( &window );
   // A HostView handle is the host's own View object seen through its base class.
   EXPECT_EQ( main, static_cast<HostView*>( &window.MainView() ) );
   EXPECT_FALSE( isPreview( main ) );
   EXPECT_TRUE( isPreview( &preview ) );
   EXPECT_EQ( image( main ), &window.Image() );
   EXPECT_EQ( image( &preview ), &preview.Image() );
   EXPECT_EQ( viewWindow( &preview ), static_cast<HostWindow*>( &window ) );

   EXPECT_EQ( maskOf( &window ), nullptr );
   window.SetMask( mask );
   // Without an argument InvertMask turns inversion on, as the check below shows.
   window.InvertMask();
   EXPECT_EQ( maskOf( &window ), static_cast<HostWindow*>( &mask ) );
   EXPECT_TRUE( enabled( &window ) );
   EXPECT_TRUE( inverted( &window ) );
   window.EnableMask( false );
   EXPECT_FALSE( enabled( &window ) );

   // A second lock of the same view throws; the preview locks on its own, and after unlocking, the
   // main view can be locked again.
   lock( main );
   EXPECT_THROW( lock( main ), pcl::Error );
   lock( &preview );  // views lock apart
   unlock( main );
   unlock( &preview );
   lock( main );
   unlock( main );
   EXPECT_FALSE( window.MainView().IsLocked() );
}

} // namespace
