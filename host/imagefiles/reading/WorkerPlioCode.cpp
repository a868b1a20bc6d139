#include "imagefiles/reading/WorkerPlioCode.h"

namespace corvane_host
{

namespace
{

// Where a list's instructions begin and end, as the decoder reads them from
// its header; none when the header does not fit in the tile.
struct ListBounds
{
   int64_t first = 0;
   int64_t end = 0;
};

bool BoundsOf( std::span<const int16_t> tile, ListBounds& bounds )
{
   if ( tile.size() < 3 )
      return false;
   if ( tile[2] > 0 )
   {
      bounds = { 3, tile[0] };
      return true;
   }
   if ( tile.size() < 5 )
      return false;
   bounds = { tile[1], int64_t( tile[4] ) * 32768 + tile[3] };
   return true;
}

} // namespace

bool PlioCodeFitsTile( std::span<const int16_t> tile, long samples )
{
   ListBounds list;
   if ( !BoundsOf( tile, list ) || list.first < 0 || list.end < list.first || list.end > int64_t( tile.size() ) )
      return false;
   int64_t passed = 0;
   for ( int64_t at = list.first; at < list.end && passed < samples; ++at )
   {
      if ( tile[std::size_t( at )] < 0 )
         return false;  // no opcode a coder writes
      const int opcode = tile[std::size_t( at )] >> 12, count = tile[std::size_t( at )] & 4095;
      switch ( opcode )
      {
      case 0:
      case 4:
      case 5: passed += count; break;
      case 1:
         if ( ++at >= list.end )
            return false;  // the value's second word lies beyond the list
         break;
      case 6:
      case 7: ++passed; break;
      default: break;
      }
   }
   return passed >= samples;
}

} // namespace corvane_host
