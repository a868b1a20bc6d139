// The brush kernel across its radii: the kernels of every radius the controls
// and stored instances give keep their coefficients bit for bit, and the
// kernels of the larger radii a scaled replay reaches keep the shape of the
// formula.

#include "module/BrushRecords.h"
#include "painting/BrushKernelShape.h"
#include "platform/KernelFilter.h"
#include "support/TestImages.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{

using test::Brush;

// FNV-1a, 64 bits, taking the bit pattern of a coefficient as one word.
class CoefficientHash
{
public:
   void Add( float c )
   {
      uint32_t bits;
      std::memcpy( &bits, &c, sizeof bits );
      m_hash = ( m_hash ^ bits ) * 0x100000001B3u;
   }

   uint64_t Value() const { return m_hash; }

private:
   uint64_t m_hash = 0xCBF29CE484222325u;
};

// The hash of the whole kernels of radii 1 to 255, one after the other, of a
// brush of this softness and opacity.
uint64_t HashOfKernelsUpTo255( float softness, float opacity )
{
   CoefficientHash hash;
   for ( int32_t radius = 1; radius <= 255; ++radius )
   {
      const pcl::KernelFilter kernel = Brush( radius, softness, opacity ).CreateKernel();
      for ( const float* c = kernel.Coefficients().Begin(), *end = kernel.Coefficients().End(); c != end; ++c )
         hash.Add( *c );
   }
   return hash.Value();
}

struct KernelsUpTo255
{
   float softness, opacity;
   uint64_t hash;
};

// Recorded from the kernel builder as it stood before radii above 255 had a
// formula of their own: hard, nearly hard (whose outer corners are 0 where
// the formula is below 0.005), mid and softest brushes, opaque and not.
const KernelsUpTo255 kernelsUpTo255[] = {
   { 0.0f, 1.0f, 0xFFC42DA70CF4B7C7u },  { 0.0f, 0.35f, 0xDA5F27DCF53907CCu },
   { 0.01f, 1.0f, 0x0BA90B5AAA5A25F7u }, { 0.01f, 0.6f, 0xE2A1CD0219C793CDu },
   { 0.2f, 1.0f, 0xCD617BDB51A253B7u },  { 0.5f, 1.0f, 0x1F64E5A7D77A90F7u },
   { 1.0f, 0.3f, 0x5FAC827B933B6D8Du },
};

TEST( BrushKernelRadii, KernelsUpToRadius255KeepTheirCoefficients )
{
   for ( const KernelsUpTo255& c : kernelsUpTo255 )
   {
      const uint64_t hash = HashOfKernelsUpTo255( c.softness, c.opacity );
      EXPECT_EQ( hash, c.hash ) << "softness " << c.softness << ", opacity " << c.opacity;
   }
}

// Beyond radius 255, every coefficient that the single-precision formula
// (the platform's filter) still evaluates, where r^k stays finite and so the
// filter gives more than the 0 of exp(−∞), keeps its bits: where only some
// overflow (radius 270 hard, 800 at softness 0.2) and where none does (600 at
// softness 0.5).
TEST( BrushKernelRadii, BeyondRadius255TheCoefficientsSinglePrecisionEvaluatesKeepTheirBits )
{
   for ( const BrushSettings& brush : { Brush( 270, 0.0f, 1.0f ), Brush( 800, 0.2f, 1.0f ), Brush( 600, 0.5f, 1.0f ) } )
   {
      const BrushKernelShape shape( brush );
      const pcl::VariableShapeFilter filter( 2 * brush.size + 1, shape.ShapeExponent(), BrushKernelShape::edgeValue );
      const float* c = filter.Coefficients().Begin();
      int compared = 0;
      int differing = 0;
      for ( int32_t dy = -brush.size; dy <= brush.size; ++dy )
         for ( int32_t dx = -brush.size; dx <= brush.size; ++dx, ++c )
            if ( *c > 0.0f )
            {
               const float shaped = shape.Shaped( dy, dx );
               ++compared;
               differing += std::memcmp( &shaped, c, sizeof shaped ) != 0;
            }
      EXPECT_EQ( differing, 0 ) << "softness " << brush.softness << ", radius " << brush.size;
      EXPECT_GT( compared, brush.size * brush.size ) << "softness " << brush.softness << ", radius " << brush.size;
   }
}

// Every radius to 1000, where single precision first overflows at
// softness 0 and 0.2, then a sparser sweep to 20,000, with the radii where it
// first overflows at softness 0.5.
std::vector<int32_t> SweptRadii()
{
   std::vector<int32_t> radii;
   for ( int32_t radius = 1; radius <= 1000; ++radius )
      radii.push_back( radius );
   for ( int32_t radius = 1009; radius <= 20000; radius += 211 )
      radii.push_back( radius );
   for ( int32_t radius : { 12563, 12564, 12565, 14780, 14781, 14782, 20000 } )
      radii.push_back( radius );
   return radii;
}

// The first fault of the shaped coefficients of one row, dy from the centre,
// going out from the centre column: a NaN, a value outside [0, 1], or one
// above its inner neighbour. Empty when there is none.
std::string FaultAlongRow( const BrushKernelShape& shape, int32_t dy, int32_t radius )
{
   float inner = 1.0f;
   for ( int32_t dx = 0; dx <= radius; ++dx )
   {
      const float c = shape.Shaped( dy, dx );
      if ( std::isnan( c ) || c < 0.0f || c > 1.0f || c > inner )
         return "row " + std::to_string( dy ) + ", column " + std::to_string( dx ) + ": " + std::to_string( c )
                + " after " + std::to_string( inner );
      inner = c;
   }
   return std::string();
}

// Through the one-coefficient road a large dab's part uses (a whole kernel of
// radius 20,000 would take 6.4 GB): along the centre row and the last row the
// coefficients never increase going out and none is NaN, and the one at
// distance h on the centre row is ε. Single precision keeps it ε only to its
// own rounding, which the exponent k (up to 16) amplifies: within 64 float
// epsilons, relative.
TEST( BrushKernelRadii, LargeKernelsKeepTheirShape )
{
   const std::vector<int32_t> radii = SweptRadii();
   for ( float softness : { 0.0f, 0.2f, 0.5f, 1.0f } )
      for ( int32_t radius : radii )
      {
         const BrushKernelShape shape( Brush( radius, softness, 1.0f ) );
         for ( int32_t dy : { 0, radius } )
         {
            const std::string fault = FaultAlongRow( shape, dy, radius );
            ASSERT_TRUE( fault.empty() ) << "softness " << softness << ", radius " << radius << ", " << fault;
         }
         const float edge = shape.Shaped( 0, radius );
         ASSERT_NEAR( edge, BrushKernelShape::edgeValue, 64 * FLT_EPSILON * BrushKernelShape::edgeValue )
            << "softness " << softness << ", radius " << radius;
      }
}

} // namespace
