#include "interface/BrushPreview.h"

#include "painting/BrushKernelShape.h"
#include "platform/Bitmap.h"

#include <algorithm>
#include <cstdint>
#include <vector>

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

// A bitmap row (or column) and the kernel row (or column) it shows.
struct ShownLine
{
   int pixel;
   int32_t offset;  // from the kernel's centre
};

// The rows (the same for columns) of the bitmap that show a kernel of n × n
// coefficients, centred: kernel row k falls on pixel offset + k / 4, and a
// pixel shows the last row of its block of four, the one drawn last.
std::vector<ShownLine> ShownLines( int32_t radius )
{
   const int64_t n = 2 * int64_t( radius ) + 1;
   std::vector<ShownLine> lines;
   if ( n <= 0 )
      return lines;
   const int64_t offset = ( brushPreviewSize - n / coefficientsPerPixel ) / 2;
   for ( int pixel = 0; pixel < brushPreviewSize; ++pixel )
   {
      const int64_t first = ( pixel - offset ) * coefficientsPerPixel;
      if ( first < 0 || first >= n )
         continue;
      const int64_t last = std::min( first + coefficientsPerPixel - 1, n - 1 );
      lines.push_back( { pixel, int32_t( last - radius ) } );
   }
   return lines;
}

} // namespace

// Only the coefficients the bitmap shows are computed, at most one per pixel,
// however large the brush.
void DrawBrushPreview( pcl::Bitmap& bitmap, const BrushSettings& brush )
{
   const BrushKernelShape shape( brush );
   const std::vector<ShownLine> lines = ShownLines( brush.size );
   const bool white = brush.color != 0;
   const bool hard = brush.softness == 0;

   bitmap.Fill( white ? opaqueBlack : opaqueWhite );
   for ( const ShownLine& row : lines )
      for ( const ShownLine& column : lines )
      {
         const int g = GreyOf( shape.At( row.offset, column.offset ), hard );
         const uint32_t grey = uint32_t( white ? g : 255 - g );
         bitmap.SetPixel( column.pixel, row.pixel, opaqueBlack + grey * 0x010101u );
      }
}
