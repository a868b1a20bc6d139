#include "interface/BrushPreview.h"

#include "painting/BrushKernelCache.h"
#include "platform/Bitmap.h"
#include "platform/KernelFilter.h"

#include <algorithm>
#include <cstdint>

namespace
{

constexpr uint32_t opaqueBlack = 0xFF000000u;
constexpr uint32_t opaqueWhite = 0xFFFFFFFFu;
constexpr int coefficientsPerPixel = 4;
// Coefficients of a hard brush up to this one show as background. Compared
// in single precision, as the kernel holds them: a hard brush of opacity 0.1
// has coefficients of 0.1f, which show nothing.
constexpr float hardEdgeThreshold = 0.1f;

// The grey level of a coefficient: c × 255 in single precision, truncated,
// at most 255.
int GreyOf( float c, bool hard )
{
   if ( hard && c <= hardEdgeThreshold )
      return 0;
   const float v = c * 255.0f;
   return std::min( int( v ), 255 );
}

// The kernel rows (or columns) [first, last) whose pixels, offset + k / 4,
// fall inside the bitmap.
struct VisibleRange
{
   int first;
   int last;
};

VisibleRange Visible( int offset, int n )
{
   return { std::max( 0, -offset * coefficientsPerPixel ),
            std::min( n, ( brushPreviewSize - offset ) * coefficientsPerPixel ) };
}

} // namespace

void DrawBrushPreview( pcl::Bitmap& bitmap, const BrushSettings& brush )
{
   const pcl::KernelFilter kernel = brush.CreateKernel();
   const BrushKernelWeights weights = WeightsOf( kernel, brush.size );
   const int n = 2 * weights.radius + 1;
   const int offset = ( brushPreviewSize - n / coefficientsPerPixel ) / 2;
   const bool white = brush.color != 0;
   const bool hard = brush.softness == 0;

   bitmap.Fill( white ? opaqueBlack : opaqueWhite );
   const VisibleRange visible = Visible( offset, n );
   for ( int i = visible.first; i < visible.last; ++i )
   {
      const float* row = weights.weights + std::size_t( i ) * std::size_t( n );
      for ( int j = visible.first; j < visible.last; ++j )
      {
         const int g = GreyOf( row[j], hard );
         const uint32_t grey = uint32_t( white ? g : 255 - g );
         bitmap.SetPixel( offset + j / coefficientsPerPixel, offset + i / coefficientsPerPixel,
                          opaqueBlack + grey * 0x010101u );
      }
   }
}
