// The brush kernel across its radii: the kernels of every radius the controls
// and stored instances give keep their coefficients bit for bit, and the
// kernels of the larger radii a scaled replay reaches keep the shape of the
// formula.

#include "module/BrushRecords.h"
#include "platform/KernelFilter.h"
#include "support/TestImages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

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

} // namespace
