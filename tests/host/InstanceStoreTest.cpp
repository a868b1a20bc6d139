/*
 * Checks that instances of the loaded process survive a store and restore, and that bad stored
 * text is refused. The fixture reads each table as raw 32-bit words, row by row, and writes single
 * cells the same way. Tests compare those words across StoreInstance and RestoreInstance, or
 * against defaults and copies. Storing uses the platform's Create, Clone, TestClone and Assign.
 * Restoring uses JSON text, either fixtures read by FixtureText or text written inline.
 */
#include "LoadedCorvane.h"
#include "core/InstanceStore.h"

#include "platform/Error.h"
#include "platform/MetaProcess.h"
#include "platform/MetaTable.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace
{

using corvane_host::InstancePointer;

class InstanceStoreTest : public ::testing::Test
{
protected:
   // Members initialise in declaration order, so process must stay above sequence and brush, whose
   // initialisers call Table on it.
   const pcl::MetaProcess& process = *LoadedCorvane().FindProcess( "Corvane" );
   // Table 0 is sequence and table 1 is brush, the order in which the process lists its
   // parameters.
   const pcl::MetaTable& sequence = Table( 0 );
   const pcl::MetaTable& brush = Table( 1 );

   const pcl::MetaTable& Table( std::size_t index ) const
   {
      // The process's top-level parameters are its tables, so the MetaParameter pointer is cast
      // down to read columns from it.
      return *static_cast<const pcl::MetaTable*>( process.ParameterAt( index ) );
   }

   InstancePointer Restore( const std::string& text ) const
   {
      // Parses the text against the loaded module; text it refuses throws pcl::Error, as the last
      // test relies on.
      return corvane_host::RestoreInstance( LoadedCorvane(), text );
   }

   // Every cell of both tables as raw 32-bit words, row by row.
   static std::vector<uint32_t> Cells( pcl::ProcessImplementation& instance, const pcl::MetaTable& table )
   {
      // The words go row-major: with 3 sequence columns, cells[4] is row 1, column 1 (x).
      std::vector<uint32_t> cells;
      // The row count comes from the instance, not the table, so two instances of different
      // lengths give vectors of different sizes.
      for ( std::size_t row = 0; row < instance.ParameterLength( &table, 0 ); ++row )
         for ( std::size_t c = 0; c < table.ColumnCount(); ++c )
         {
            uint32_t word;
            // Every column here is a 32-bit UInt32, Int32 or Float, and copying the bits means a
            // float compares by pattern: -0.0 and 0.0 differ.
            std::memcpy( &word, instance.LockParameter( table.ColumnAt( c ), row ), sizeof( word ) );
            cells.push_back( word );
         }
      return cells;
   }

   static void SetCell( pcl::ProcessImplementation& instance, const pcl::MetaParameter* column, std::size_t row, uint32_t word )
   {
      // Writes raw bits whatever the column's type; the row must already be allocated.
      std::memcpy( instance.LockParameter( column, row ), &word, sizeof( word ) );
   }
};

TEST_F( InstanceStoreTest, RestoringAndStoringAgainGivesTheSameText )
{
   std::string stored = FixtureText( "painting.json" );
   // FixtureText gives empty text when the file cannot be read, so this stops before a meaningless
   // comparison.
   ASSERT_FALSE( stored.empty() );
   InstancePointer instance = Restore( stored );
   // Passes only if the stored layout and number formatting match the fixture byte for byte.
   EXPECT_EQ( corvane_host::StoreInstance( *instance ), stored );
}

TEST_F( InstanceStoreTest, FloatsAndIntegersSurviveExactly )
{
   InstancePointer instance( process.Create() );
   constexpr std::size_t rows = 500;
   // Rows must be allocated before SetCell can lock any cell of them.
   ASSERT_TRUE( instance->AllocateParameter( rows, &sequence, 0 ) );
   ASSERT_TRUE( instance->AllocateParameter( rows, &brush, 0 ) );

   // Random floats of [0, 1] (every bit pattern up to 1.0f), random integers
   // across the whole range of unbounded columns, random values of bounded ones.
   std::mt19937 random( 20250219 );
   std::uniform_int_distribution<uint32_t> anyWord;
   // Non-negative float bit patterns order like their values, so every integer from 0 to 1.0f's
   // pattern is a float in [0, 1].
   std::uniform_int_distribution<uint32_t> unitFloatBits( 0, 0x3F800000 );
   for ( std::size_t row = 0; row < rows; ++row )
   {
      for ( std::size_t c = 0; c < sequence.ColumnCount(); ++c )
         SetCell( *instance, sequence.ColumnAt( c ), row, anyWord( random ) );
      // size allows 0 to 255, so the word is reduced modulo 256.
      SetCell( *instance, brush.ColumnAt( 0 ), row, anyWord( random ) % 256 );
      SetCell( *instance, brush.ColumnAt( 1 ), row, unitFloatBits( random ) );
      SetCell( *instance, brush.ColumnAt( 2 ), row, unitFloatBits( random ) );
      // color allows 0 or 1 only.
      SetCell( *instance, brush.ColumnAt( 3 ), row, anyWord( random ) % 2 );
   }

   std::string stored = corvane_host::StoreInstance( *instance );
   InstancePointer reloaded = Restore( stored );

   EXPECT_EQ( Cells( *reloaded, sequence ), Cells( *instance, sequence ) );
   EXPECT_EQ( Cells( *reloaded, brush ), Cells( *instance, brush ) );
   // Storing the reloaded instance must give the same text again.
   EXPECT_EQ( corvane_host::StoreInstance( *reloaded ), stored );
}

TEST_F( InstanceStoreTest, FloatsAreWrittenAsTheShortestExactText )
{
   InstancePointer instance( process.Create() );
   // Cases: a tenth, whole values, the smallest subnormal, the float nearest a third, the largest
   // float below 1, and negative zero.
   const float values[] = { 0.1f, 1.0f, 0.0f, 1e-45f, 0.33333334f, 0.99999994f, -0.0f };
   ASSERT_TRUE( instance->AllocateParameter( std::size( values ), &brush, 0 ) );
   for ( std::size_t row = 0; row < std::size( values ); ++row )
      *static_cast<float*>( instance->LockParameter( brush.ColumnAt( 1 ), row ) ) = values[row];

   std::string stored = corvane_host::StoreInstance( *instance );
   // Whole values lose their fraction, except negative zero, which keeps "-0.0". The trailing
   // comma shows softness is not a row's last member.
   for ( const char* text : { "\"softness\": 0.1,", "\"softness\": 1,", "\"softness\": 0,", "\"softness\": 1e-45,",
                              "\"softness\": 0.33333334,", "\"softness\": 0.99999994,", "\"softness\": -0.0," } )
      EXPECT_NE( stored.find( text ), std::string::npos ) << text << " in\n" << stored;
   // Each reads back to the same bits, the negative zero's sign included.
   InstancePointer reloaded = Restore( stored );
   // The floats are compared as bits, since -0.0f == 0.0f would pass even if the sign were lost.
   for ( std::size_t row = 0; row < std::size( values ); ++row )
      EXPECT_EQ( std::bit_cast<uint32_t>( *static_cast<float*>( reloaded->LockParameter( brush.ColumnAt( 1 ), row ) ) ),
                 std::bit_cast<uint32_t>( values[row] ) )
         << row;
}

TEST_F( InstanceStoreTest, MissingCellsTakeTheColumnDefaults )
{
   // Version 256 is the process version 0x100; empty row objects take every column default.
   InstancePointer instance = Restore( R"({ "process": "Corvane", "version": 256, "parameters": {
      "sequence": [ {}, { "x": 7 } ], "brush": [ {}, { "softness": 0.25 } ] } })" );

   // The column default of "index" is 0, not the 0xFFFFFFFF of a new row.
   EXPECT_EQ( Cells( *instance, sequence ), ( std::vector<uint32_t>{ 0, 0, 0, 0, 7, 0 } ) );
   // Two brush rows of 4 columns give 8 words: cells[0] is row 0's size (default 75), cells[3] its
   // color (default 1), and cells[5] row 1's softness.
   std::vector<uint32_t> cells = Cells( *instance, brush );
   ASSERT_EQ( cells.size(), 8u );
   float softness;
   // Reinterprets the word's bits as the float stored in that cell.
   std::memcpy( &softness, &cells[5], sizeof( softness ) );
   EXPECT_EQ( cells[0], 75u );
   EXPECT_EQ( cells[3], 1u );
   EXPECT_EQ( softness, 0.25f );
}

TEST_F( InstanceStoreTest, AnEmptyInstanceStoresEmptyTables )
{
   // A newly created instance has zero rows in both tables.
   InstancePointer instance( process.Create() );
   std::string stored = corvane_host::StoreInstance( *instance );
   EXPECT_NE( stored.find( "\"sequence\": []" ), std::string::npos );
   EXPECT_NE( stored.find( "\"brush\": []" ), std::string::npos );
   InstancePointer reloaded = Restore( stored );
   // An empty array restores as a table of length 0.
   EXPECT_EQ( reloaded->ParameterLength( &sequence, 0 ), 0u );
   EXPECT_EQ( reloaded->ParameterLength( &brush, 0 ), 0u );
}

TEST_F( InstanceStoreTest, CopiesThroughTheProcessKeepOrDropTheRows )
{
   InstancePointer original = Restore( FixtureText( "painting.json" ) );
   // Clone copies the rows; TestClone, checked below, gives both tables zero rows.
   InstancePointer clone( process.Clone( *original ) );
   InstancePointer testCopy( process.TestClone( *original ) );

   // Writing the clone's cell leaves the original's alone.
   SetCell( *clone, sequence.ColumnAt( 1 ), 0, 999 );
   // The original keeps the fixture's x of row 0, so the clone's cells are not shared with it.
   EXPECT_EQ( Cells( *original, sequence )[1], 120u );
   EXPECT_EQ( Cells( *clone, sequence )[1], 999u );
   EXPECT_EQ( Cells( *clone, brush ), Cells( *original, brush ) );
   EXPECT_EQ( testCopy->ParameterLength( &sequence, 0 ), 0u );
   EXPECT_EQ( testCopy->ParameterLength( &brush, 0 ), 0u );

   InstancePointer assigned( process.Create() );
   // Assign into a fresh instance must give the same stored text as the original.
   assigned->Assign( *original );
   EXPECT_EQ( corvane_host::StoreInstance( *assigned ), corvane_host::StoreInstance( *original ) );
}

TEST_F( InstanceStoreTest, BadStoredInstancesAreRefusedNamingThePlace )
{
   // Each fixture under bad/ is paired with the start of the message it must raise.
   const struct
   {
      const char* fixture;
      const char* message;
   } cases[] = {
      { "truncated.json", "Malformed instance: parse error at line 1, column 70" },
      { "not-an-object.json", "instance: expected an object, found an array" },
      { "missing-process.json", "process: missing" },
      { "another-process.json", "process: \"PixelMath\" is not a process of the module \"Corvane\"" },
      { "version-not-a-number.json", "version: expected a process version number, found a string" },
      { "unknown-member.json", "instance: unknown member \"note\"" },
      { "control-characters-in-member.json", "instance: unknown member \"\\u009b31m\\u007f\"" },
      { "unknown-table.json", "parameters: unknown table \"mask\"" },
      { "missing-table.json", "parameters.brush: missing" },
      { "table-not-an-array.json", "parameters.brush: expected an array of rows, found an object" },
      { "row-not-an-object.json", "parameters.sequence[0]: expected an object, found 3" },
      { "unknown-column.json", "parameters.brush[1]: unknown column \"hardness\"" },
      { "control-characters-in-column.json", "parameters.brush[0]: unknown column \"si\\u001b[2Jze\\u0000\"" },
      { "duplicate-process.json", "instance: duplicate member \"process\"" },
      { "duplicate-table.json", "parameters: duplicate member \"sequence\"" },
      { "duplicate-cell.json", "parameters.brush[1]: duplicate member \"size\"" },
      { "float-as-string.json", "parameters.brush[2].softness: expected a number, found a string" },
      { "integer-with-fraction.json", "parameters.sequence[0].x: expected an integer, found 1.5" },
      { "integer-as-boolean.json", "parameters.sequence[0].index: expected an integer, found a boolean" },
      { "size-above-range.json", "parameters.brush[0].size: 256 is out of range (0 to 255)" },
      { "size-below-range.json", "parameters.brush[0].size: -1 is out of range (0 to 255)" },
      { "opacity-above-range.json", "parameters.brush[0].opacity: 1.0000001 is out of range (0 to 1)" },
      { "color-above-range.json", "parameters.brush[0].color: 2 is out of range (0 to 1)" },
      { "index-negative.json", "parameters.sequence[1].index: -1 is out of range (0 to 4294967295)" },
      { "y-beyond-int32.json", "parameters.sequence[0].y: 2147483648 is out of range (-2147483648 to 2147483647)" },
   };
   // Each case restores in its own try block, so one accepted or mis-reported case does not hide
   // the others.
   for ( const auto& c : cases )
   {
      SCOPED_TRACE( c.fixture );
      std::string text = FixtureText( std::string( "bad/" ) + c.fixture );
      ASSERT_FALSE( text.empty() );
      try
      {
         InstancePointer instance = Restore( text );
         ADD_FAILURE() << "accepted";
      }
      catch ( const pcl::Error& error )
      {
         // rfind with position 0 only tries a match at the start, so the message must begin with
         // the expected text and may go on after it.
         EXPECT_EQ( error.Message().rfind( c.message, 0 ), 0u ) << error.Message();
      }
   }
}

} // namespace
