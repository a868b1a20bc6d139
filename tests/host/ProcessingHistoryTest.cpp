// The host's processing history: the record of an execution keeps only the
// tiles it changed, sample bits compared, and undo and redo give back every
// bit, signed zeros and NaN payloads included.

#include "HostTestImages.h"
#include "WritingProcess.h"
#include "core/DynamicTargets.h"
#include "core/ImageWindow.h"
#include "core/InstanceExecution.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

namespace
{

using corvane_host::ExecuteInstance;
using corvane_host::ExecutionResult;
using corvane_host::ImageWindow;

constexpr std::size_t tileArea = std::size_t( 64 ) * 64;

// +0, −0 and two NaNs that differ only in their payload, of a float type.
template <class T>
struct SpecialValues;

template <>
struct SpecialValues<float>
{
   static constexpr float minusZero = std::bit_cast<float>( uint32_t( 0x80000000u ) );
   static constexpr float nanA = std::bit_cast<float>( uint32_t( 0x7FC00001u ) );
   static constexpr float nanB = std::bit_cast<float>( uint32_t( 0x7FC00002u ) );
};

template <>
struct SpecialValues<double>
{
   static constexpr double minusZero = std::bit_cast<double>( uint64_t( 0x8000000000000000u ) );
   static constexpr double nanA = std::bit_cast<double>( uint64_t( 0x7FF8000000000001u ) );
   static constexpr double nanB = std::bit_cast<double>( uint64_t( 0x7FF8000000000002u ) );
};

template <class P>
pcl::GenericImage<P>& Typed( pcl::AbstractImage& image )
{
   return static_cast<pcl::GenericImage<P>&>( image );
}

template <class P>
class FloatHistoryTest : public ::testing::Test
{
};

using FloatTypes = ::testing::Types<pcl::FloatPixelTraits, pcl::DoublePixelTraits>;
TYPED_TEST_SUITE( FloatHistoryTest, FloatTypes );

// A 200 × 100 RGB image of +0 with one NaN; the first execution writes −0
// over +0 and another NaN over the NaN, in two tiles; the second writes a
// value in a third tile and in one of the first two.
TYPED_TEST( FloatHistoryTest, UndoAndRedoGiveBackEveryBitAndRecordsKeepTheChangedTiles )
{
   using Values = SpecialValues<typename TypeParam::sample>;
   ImageWindow window( "image", FilledImage<TypeParam>( 200, 100, 3, pcl::ColorSpace::RGB, 0 ) );
   corvane_host::View& view = window.MainView();
   Typed<TypeParam>( view.Image() )( 70, 5, 1 ) = Values::nanA;
   const auto original = SampleBytes( view.Image() );

   WritingProcess first( view, []( pcl::AbstractImage& image ) {
      Typed<TypeParam>( image )( 3, 3, 0 ) = Values::minusZero;
      Typed<TypeParam>( image )( 70, 5, 1 ) = Values::nanB;
   } );
   WritingProcess second( view, []( pcl::AbstractImage& image ) {
      Typed<TypeParam>( image )( 150, 80, 2 ) = 0.5;
      Typed<TypeParam>( image )( 4, 3, 0 ) = 0.25;
   } );
   ASSERT_EQ( ExecuteInstance( first, view ), ExecutionResult::Executed );
   const auto afterFirst = SampleBytes( view.Image() );
   ASSERT_NE( afterFirst, original );
   const std::size_t sampleBytes = sizeof( typename TypeParam::sample );
   EXPECT_EQ( view.History().Bytes(), 2 * tileArea * 3 * sampleBytes );
   ASSERT_EQ( ExecuteInstance( second, view ), ExecutionResult::Executed );
   const auto afterSecond = SampleBytes( view.Image() );
   EXPECT_EQ( view.History().Bytes(), ( 2 * tileArea + tileArea + std::size_t( 64 ) * 36 ) * 3 * sampleBytes );

   for ( int round = 0; round < 2; ++round )
   {
      view.History().Undo( view.Image() );
      EXPECT_EQ( SampleBytes( view.Image() ), afterFirst );
      view.History().Undo( view.Image() );
      EXPECT_EQ( SampleBytes( view.Image() ), original );
      view.History().Redo( view.Image() );
      EXPECT_EQ( SampleBytes( view.Image() ), afterFirst );
      view.History().Redo( view.Image() );
      EXPECT_EQ( SampleBytes( view.Image() ), afterSecond );
   }
}

TYPED_TEST( FloatHistoryTest, AFailedExecutionPutsBackEveryBit )
{
   using Values = SpecialValues<typename TypeParam::sample>;
   ImageWindow window( "image", FilledImage<TypeParam>( 100, 70, 1, pcl::ColorSpace::Gray, 0 ) );
   corvane_host::View& view = window.MainView();
   Typed<TypeParam>( view.Image() )( 9, 9 ) = Values::nanA;
   const auto original = SampleBytes( view.Image() );
   WritingProcess failing(
      view,
      []( pcl::AbstractImage& image ) {
         Typed<TypeParam>( image )( 1, 1 ) = Values::minusZero;
         Typed<TypeParam>( image )( 9, 9 ) = Values::nanB;
      },
      true );
   EXPECT_THROW( ExecuteInstance( failing, view ), pcl::Error );
   EXPECT_EQ( SampleBytes( view.Image() ), original );
   EXPECT_EQ( view.History().Length(), 0u );
}

// Thirty small changes on a 1000 × 1000 RGB image: the history holds the
// tiles under them (at most four each), not thirty images.
TEST( ProcessingHistoryTest, TheHistoryHoldsMemoryInProportionToThePixelsChanged )
{
   ImageWindow window( "image", RampImage<pcl::FloatPixelTraits>( 1000, 1000, 3, pcl::ColorSpace::RGB ) );
   corvane_host::View& view = window.MainView();
   const auto original = SampleBytes( view.Image() );
   for ( int i = 0; i < 30; ++i )
   {
      WritingProcess dab( view, [i]( pcl::AbstractImage& image ) {
         for ( int y = 0; y < 5; ++y )
            for ( int x = 0; x < 5; ++x )
               Typed<pcl::FloatPixelTraits>( image )( 30 * i + x, 31 * i + y, i % 3 ) = 1.0f;
      } );
      ASSERT_EQ( ExecuteInstance( dab, view ), ExecutionResult::Executed );
   }
   EXPECT_LE( view.History().Bytes(), 30 * 4 * tileArea * 3 * sizeof( float ) );
   while ( view.History().CanUndo() )
      view.History().Undo( view.Image() );
   EXPECT_EQ( SampleBytes( view.Image() ), original );
}

// An execution that changes most of the image, or its geometry, keeps the
// whole copy, and undo gives back the image it had.
TEST( ProcessingHistoryTest, AWholeCopyServesLargeChangesAndNewGeometry )
{
   ImageWindow window( "image", RampImage<pcl::UInt16PixelTraits>( 130, 90, 1, pcl::ColorSpace::Gray ) );
   corvane_host::View& view = window.MainView();
   const auto original = SampleBytes( view.Image() );
   const std::size_t wholeBytes = std::size_t( 130 ) * 90 * sizeof( uint16_t );
   WritingProcess fill( view, []( pcl::AbstractImage& image ) { Typed<pcl::UInt16PixelTraits>( image ).Fill( 7 ); } );
   WritingProcess resize( view, []( pcl::AbstractImage& image ) {
      Typed<pcl::UInt16PixelTraits>( image ).AllocateData( 20, 10, 1, pcl::ColorSpace::Gray );
      Typed<pcl::UInt16PixelTraits>( image ).Fill( 9 );
   } );
   ASSERT_EQ( ExecuteInstance( fill, view ), ExecutionResult::Executed );
   EXPECT_EQ( view.History().Bytes(), wholeBytes );
   const auto filled = SampleBytes( view.Image() );
   ASSERT_EQ( ExecuteInstance( resize, view ), ExecutionResult::Executed );
   EXPECT_EQ( view.History().Bytes(), 2 * wholeBytes );

   view.History().Undo( view.Image() );
   EXPECT_EQ( view.Image().Width(), 130 );
   EXPECT_EQ( SampleBytes( view.Image() ), filled );
   view.History().Undo( view.Image() );
   EXPECT_EQ( SampleBytes( view.Image() ), original );
   view.History().Redo( view.Image() );
   view.History().Redo( view.Image() );
   EXPECT_EQ( view.Image().Width(), 20 );
   EXPECT_EQ( view.Image().Height(), 10 );
   EXPECT_EQ( Typed<pcl::UInt16PixelTraits>( view.Image() )( 19, 9 ), 9 );
}

// Whether the image changed since it was opened or saved follows the history:
// undo and redo back to the saved state make it unchanged again; a state
// that a new execution dropped never comes back; a new image starts anew.
TEST( ProcessingHistoryTest, TheHistoryTellsWhetherTheImageChangedSinceItWasSaved )
{
   ImageWindow window( "image", FilledImage<pcl::FloatPixelTraits>( 8, 8, 1, pcl::ColorSpace::Gray, 0 ) );
   corvane_host::View& view = window.MainView();
   corvane_host::ProcessingHistory& history = view.History();
   WritingProcess write( view, []( pcl::AbstractImage& image ) { Typed<pcl::FloatPixelTraits>( image )( 1, 1 ) += 1; } );
   EXPECT_FALSE( history.IsChangedSinceSaved() );
   ASSERT_EQ( ExecuteInstance( write, view ), ExecutionResult::Executed );
   EXPECT_TRUE( history.IsChangedSinceSaved() );
   history.Undo( view.Image() );
   EXPECT_FALSE( history.IsChangedSinceSaved() );
   history.Redo( view.Image() );
   history.MarkSaved();
   EXPECT_FALSE( history.IsChangedSinceSaved() );
   history.Undo( view.Image() );
   EXPECT_TRUE( history.IsChangedSinceSaved() );
   history.Redo( view.Image() );
   EXPECT_FALSE( history.IsChangedSinceSaved() );

   history.Undo( view.Image() );
   ASSERT_EQ( ExecuteInstance( write, view ), ExecutionResult::Executed );  // drops the saved state
   EXPECT_TRUE( history.IsChangedSinceSaved() );
   history.Undo( view.Image() );
   EXPECT_TRUE( history.IsChangedSinceSaved() );

   history.MarkChangedWithoutRecord();
   EXPECT_TRUE( history.IsChangedSinceSaved() );
   view.ReplaceImage( FilledImage<pcl::FloatPixelTraits>( 8, 8, 1, pcl::ColorSpace::Gray, 0 ) );
   EXPECT_FALSE( view.History().IsChangedSinceSaved() );
}

// Saved while an interface's session painted in the image, the file holds
// strokes outside the history: the image counts as changed once the session
// on the view ends, and a save after the session is the saved state again.
TEST( ProcessingHistoryTest, AnImageSavedDuringASessionIsChangedOnceTheSessionEnds )
{
   ImageWindow window( "image", FilledImage<pcl::FloatPixelTraits>( 8, 8, 1, pcl::ColorSpace::Gray, 0 ) );
   corvane_host::View& view = window.MainView();
   corvane_host::DynamicTargets& targets = corvane_host::DynamicTargets::Instance();
   targets.Add( view );
   view.History().MarkSaved( targets.Contains( view ) );
   EXPECT_FALSE( view.History().IsChangedSinceSaved() );
   targets.Remove( view );
   EXPECT_TRUE( view.History().IsChangedSinceSaved() );
   view.History().MarkSaved( targets.Contains( view ) );
   targets.Add( view );
   targets.Clear();
   EXPECT_FALSE( view.History().IsChangedSinceSaved() );
}

} // namespace
