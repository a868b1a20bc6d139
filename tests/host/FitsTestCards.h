#pragma once

// FITS header cards and blocks for tests that write their own files, and
// what reading such a file gives.

#include "imagefiles/FitsImageFile.h"

#include "platform/Error.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace fits_test
{

constexpr std::size_t blockBytes = 2880;

// A card of 80 characters holding text, blanks after it.
inline std::string Raw( std::string card )
{
   card.resize( 80, ' ' );
   return card;
}

// A card in the standard form: the keyword in 8 characters, "= ", the value.
inline std::string Card( std::string keyword, const std::string& value )
{
   keyword.resize( 8, ' ' );
   return Raw( keyword + "= " + value );
}

// Bytes filled up to whole blocks.
inline std::string Padded( std::string bytes, char fill )
{
   bytes.resize( ( bytes.size() + blockBytes - 1 ) / blockBytes * blockBytes, fill );
   return bytes;
}

// A path for the running test's file: the prefix, the test's name and this
// process's id, in the temporary folder.
inline std::string TestFilePath( const std::string& prefix )
{
   return ( std::filesystem::temp_directory_path()
            / ( prefix + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-"
                + std::to_string( getpid() ) + ".fits" ) )
      .string();
}

// The message reading the file is refused with, or "read".
inline std::string Refusal( const std::string& path )
{
   try
   {
      corvane_host::ReadFitsImage( path );
   }
   catch ( const pcl::Error& error )
   {
      return error.Message();
   }
   return "read";
}

} // namespace fits_test
