/*
 * A BITPIX counts as read when the encoding of some real sample type matches it.
 */
#include "imagefiles/FitsEncodings.h"

namespace corvane_host
{

bool IsReadFitsEncoding( int bitpix )
{
   return DispatchFitsBitpix( bitpix, []( auto ) { return true; } );
}

} // namespace corvane_host
