#include "imagefiles/reading/WorkerRiceCode.h"

#include <algorithm>
#include <bit>

namespace corvane_host
{

namespace
{

struct RiceLayout
{
   int firstSampleBytes;
   int codeBits;
   unsigned plainCode;  // the code of a block of plain differences
   int plainBits;       // the bits of each plain difference
};

RiceLayout LayoutFor( int bytesPerSample )
{
   switch ( bytesPerSample )
   {
   case 1: return { 1, 3, 7, 8 };
   case 2: return { 2, 4, 15, 16 };
   default: return { 4, 5, 26, 32 };
   }
}

// A stream of bits, the most significant bit of each byte first, read
// without ever going past its end.
class BitWalk
{
public:
   explicit BitWalk( std::span<const uint8_t> bytes ) : m_bytes( bytes ), m_end( uint64_t( bytes.size() ) * 8 ) {}

   // The next count bits as a number; false when the stream ends first.
   bool Read( int count, unsigned& value )
   {
      if ( uint64_t( count ) > m_end - m_position )
         return false;
      value = 0;
      for ( int i = 0; i < count; ++i, ++m_position )
         value = value << 1 | ( m_bytes[m_position / 8] >> ( 7 - m_position % 8 ) & 1u );
      return true;
   }

   bool Skip( uint64_t count )
   {
      if ( count > m_end - m_position )
         return false;
      m_position += count;
      return true;
   }

   // Passes a run of zero bits and the one bit that ends it.
   bool SkipRun()
   {
      while ( m_position < m_end )
      {
         const int offset = int( m_position % 8 );
         const auto rest = static_cast<uint8_t>( m_bytes[m_position / 8] << offset );
         if ( rest != 0 )
         {
            m_position += uint64_t( std::countl_zero( rest ) ) + 1;
            return true;
         }
         m_position += uint64_t( 8 - offset );
      }
      return false;
   }

private:
   std::span<const uint8_t> m_bytes;
   uint64_t m_end;
   uint64_t m_position = 0;
};

} // namespace

bool RiceCodeFitsTile( std::span<const uint8_t> tile, long samples, int blockSize, int bytesPerSample )
{
   const RiceLayout layout = LayoutFor( bytesPerSample );
   // The decoder reads the first sample and a byte of code before anything else.
   if ( blockSize < 1 || tile.size() <= std::size_t( layout.firstSampleBytes ) )
      return false;
   BitWalk code( tile.subspan( std::size_t( layout.firstSampleBytes ) ) );
   for ( long done = 0; done < samples; done += std::min<long>( blockSize, samples - done ) )
   {
      const long block = std::min<long>( blockSize, samples - done );
      unsigned blockCode = 0;
      if ( !code.Read( layout.codeBits, blockCode ) )
         return false;
      if ( blockCode == 0 )
         continue;
      if ( blockCode == layout.plainCode )
      {
         if ( !code.Skip( uint64_t( block ) * uint64_t( layout.plainBits ) ) )
            return false;
         continue;
      }
      if ( blockCode > layout.plainCode )
         return false;
      for ( long i = 0; i < block; ++i )
         if ( !code.SkipRun() || !code.Skip( blockCode - 1 ) )
            return false;
   }
   return true;
}

} // namespace corvane_host
