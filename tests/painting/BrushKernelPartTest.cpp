#include "painting/BrushKernelPart.h"
#include "painting/BrushKernelShape.h"
#include "painting/PaintingThreads.h"
#include "support/TestImages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace
{

using test::Brush;

const float nanFloat = std::numeric_limits<float>::quiet_NaN();

std::string Describe( const BrushSettings& brush )
{
   return "size " + std::to_string( brush.size ) + ", softness " + std::to_string( brush.softness ) + ", opacity "
          + std::to_string( brush.opacity );
}

bool SameBits( float a, float b )
{
   return std::memcmp( &a, &b, sizeof a ) == 0;
}

// Every coefficient of the kernel, one at a time, is the one the whole
// kernel holds, for small sizes (0 and negative ones included), hard and
// soft brushes, and opacities that scale, harden to 0.1 or count as 1.
TEST( BrushKernelShape, EachCoefficientIsTheWholeKernels )
{
   for ( int32_t size : { -4, 0, 1, 2, 7, 40 } )
      for ( float softness : { 0.0f, 0.1f, 0.5f, 1.0f, nanFloat } )
         for ( float opacity : { 1.0f, 0.3f, 0.1f, nanFloat } )
         {
            const BrushSettings brush = Brush( size, softness, opacity );
            SCOPED_TRACE( Describe( brush ) );
            const pcl::KernelFilter whole = brush.CreateKernel();
            const BrushKernelShape shape( brush );
            const auto& c = whole.Coefficients();
            const int h = c.Rows() / 2;
            int differing = 0;
            for ( int row = 0; row < c.Rows(); ++row )
               for ( int column = 0; column < c.Cols(); ++column )
                  differing += !SameBits( shape.At( row - h, column - h ), c( row, column ) );
            EXPECT_EQ( differing, 0 );
         }
}

// A part of the kernel: rows [top, top + rows), columns [left, left + columns).
struct PartCase
{
   const char* name;
   int64_t top, left;
   int rows, columns;
};

// Parts of a kernel of radius R, by name: corners, bands, single rows and
// columns, the whole.
std::vector<PartCase> PartsOf( int32_t radius, bool whole )
{
   const int n = 2 * radius + 1;
   std::vector<PartCase> parts = {
      { "top left corner", 0, 0, 5, 7 },          { "bottom right corner", n - 3, n - 4, 3, 4 },
      { "band through the centre", radius - 2, 0, 5, n }, { "one column", 0, radius + 1, n, 1 },
      { "inner block", radius / 3, radius / 2, 40, 33 },  { "last row", n - 1, 0, 1, n },
   };
   if ( whole )
      parts.push_back( { "whole", 0, 0, n, n } );
   return parts;
}

// The coefficients of each part equal, bit for bit, those of the whole
// kernel at the same places; built on one thread or on several.
void ExpectPartsMatchTheWholeKernel( const BrushSettings& brush, bool whole, PaintingThreads* threads )
{
   SCOPED_TRACE( Describe( brush ) );
   const pcl::KernelFilter kernel = brush.CreateKernel();
   const auto& c = kernel.Coefficients();
   for ( const PartCase& p : PartsOf( brush.size, whole ) )
   {
      SCOPED_TRACE( p.name );
      std::optional<PaintingThreadsScope> scope;
      if ( threads != nullptr )
         scope.emplace( *threads );
      const BrushKernelPart part( brush, { p.left, p.top, p.left + p.columns, p.top + p.rows } );
      const BrushKernelWeights weights = part.Weights();
      ASSERT_EQ( weights.radius, brush.size );
      ASSERT_EQ( weights.top, p.top );
      ASSERT_EQ( weights.left, p.left );
      ASSERT_EQ( weights.rows, p.rows );
      ASSERT_EQ( weights.columns, p.columns );
      int differing = 0;
      for ( int row = 0; row < p.rows; ++row )
         for ( int column = 0; column < p.columns; ++column )
            differing += !SameBits( weights.weights[size_t( row ) * p.columns + column],
                                    c( int( p.top ) + row, int( p.left ) + column ) );
      EXPECT_EQ( differing, 0 );
   }
}

TEST( BrushKernelPart, EqualsTheWholeKernelWhereTheyOverlap )
{
   for ( float softness : { 0.0f, 0.2f, 0.5f, 1.0f } )
      for ( float opacity : { 1.0f, 0.6f } )
         ExpectPartsMatchTheWholeKernel( Brush( 150, softness, opacity ), true, nullptr );
}

// Beyond radius 255, where the single-precision formula overflows for the
// outer coefficients (radius 270 hard, 800 at softness 0.2) or for all
// (300 hard, 300 at softness 0.01), and where it never does (softness 1).
TEST( BrushKernelPart, EqualsTheWholeKernelBeyondRadius255 )
{
   for ( const BrushSettings& brush : { Brush( 270, 0.0f, 1.0f ), Brush( 300, 0.0f, 0.6f ), Brush( 300, 0.01f, 1.0f ),
                                        Brush( 800, 0.2f, 0.8f ), Brush( 300, 1.0f, 1.0f ) } )
      ExpectPartsMatchTheWholeKernel( brush, true, nullptr );
}

// Built on three threads, as a replay builds a large part.
TEST( BrushKernelPart, BuiltOnThreadsEqualsTheWholeKernel )
{
   PaintingThreads threads( 3 );
   ExpectPartsMatchTheWholeKernel( Brush( 150, 0.5f, 0.8f ), true, &threads );
}

// What a part kept covers decides whether a dab can reuse it; an empty
// part covers nothing.
TEST( IndexRect, ContainsOnlyWhatItCovers )
{
   const IndexRect part{ 20, 10, 60, 40 };
   EXPECT_TRUE( part.Contains( part ) );
   EXPECT_TRUE( part.Contains( { 59, 39, 60, 40 } ) );
   EXPECT_FALSE( part.Contains( { 20, 9, 22, 11 } ) );
   EXPECT_FALSE( part.Contains( { 20, 10, 21, 41 } ) );
   EXPECT_FALSE( part.Contains( { 59, 10, 61, 11 } ) );
   EXPECT_FALSE( IndexRect().Contains( IndexRect() ) );
}

} // namespace
