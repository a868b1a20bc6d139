/*
 * Tests that Array copies and assignments share one element block, and that writing through one
 * holder gives it its own block while the other holders keep theirs. Insert, Remove, Clear and
 * indexing are all checked for this, each against a copy made just before. Elements and MakeArray
 * turn arrays into plain vectors and back, so each check is a single EXPECT_EQ. Reads go through a
 * const reference where sharing is being observed, so that the read uses the const accessors and
 * not the writing ones.
 */
#include "platform/Array.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using pcl::Array;

// Reads the elements of a const array from Begin to End into a vector, so taking the snapshot does
// not write to the array.
template <typename T>
std::vector<T> Elements( const Array<T>& array )
{
   return std::vector<T>( array.Begin(), array.End() );
}

// Starts from an empty array and grows it one Add at a time.
Array<int> MakeArray( std::initializer_list<int> values )
{
   Array<int> array;
   for ( int value : values )
      array.Add( value );
   return array;
}

TEST( ArrayTest, CopyAndAssignmentShareElements )
{
   Array<int> original = MakeArray( { 1, 2, 3 } );
   Array<int> copy( original );
   Array<int> assigned;
   assigned = original;

   EXPECT_TRUE( copy.IsAliasOf( original ) );
   EXPECT_TRUE( assigned.IsAliasOf( original ) );
   // Three holders share one block, so none of them is unique.
   EXPECT_FALSE( original.IsUnique() );
   EXPECT_EQ( Elements( assigned ), ( std::vector<int>{ 1, 2, 3 } ) );
}

TEST( ArrayTest, WritingThroughOneCopyLeavesTheOthersUnchanged )
{
   Array<int> original = MakeArray( { 1, 2, 3 } );
   Array<int> copy = original;

   // Writing through non-const indexing detaches copy, which leaves original as the only holder of
   // the old block, so both report unique afterwards.
   copy[1] = 20;

   EXPECT_EQ( Elements( original ), ( std::vector<int>{ 1, 2, 3 } ) );
   EXPECT_EQ( Elements( copy ), ( std::vector<int>{ 1, 20, 3 } ) );
   EXPECT_TRUE( original.IsUnique() );
   EXPECT_TRUE( copy.IsUnique() );
}

TEST( ArrayTest, EnsureUniqueGivesPrivateEqualElements )
{
   Array<int> original = MakeArray( { 4, 5 } );
   Array<int> copy = original;
   // The address is taken through a const view, so taking it does not itself detach copy before
   // EnsureUnique runs.
   const int* shared = static_cast<const Array<int>&>( copy ).Begin();

   copy.EnsureUnique();

   EXPECT_FALSE( copy.IsAliasOf( original ) );
   EXPECT_NE( static_cast<const Array<int>&>( copy ).Begin(), shared );
   EXPECT_EQ( Elements( copy ), Elements( original ) );

   // A unique array keeps its elements in place.
   const int* own = static_cast<const Array<int>&>( copy ).Begin();
   copy.EnsureUnique();
   EXPECT_EQ( static_cast<const Array<int>&>( copy ).Begin(), own );
}

TEST( ArrayTest, ClearOfASharedArrayLeavesTheOtherHolders )
{
   Array<int> original = MakeArray( { 7, 8 } );
   Array<int> copy = original;

   // Clear empties only the holder it is called on.
   copy.Clear();

   EXPECT_TRUE( copy.IsEmpty() );
   EXPECT_EQ( Elements( original ), ( std::vector<int>{ 7, 8 } ) );
   EXPECT_TRUE( original.IsUnique() );
}

TEST( ArrayTest, InsertPlacesCountCopiesAtAPosition )
{
   struct Case
   {
      std::size_t position;
      std::size_t count;
      std::vector<int> expected;
   };
   // Position 3 equals the length, so the copies go at the end, and a count of 0 leaves the
   // contents as they were.
   const Case cases[] = {
      { 0, 2, { 9, 9, 1, 2, 3 } },
      { 1, 1, { 1, 9, 2, 3 } },
      { 3, 3, { 1, 2, 3, 9, 9, 9 } },
      { 99, 1, { 1, 2, 3, 9 } },  // past the end appends
      { 1, 0, { 1, 2, 3 } },
   };
   for ( const Case& c : cases )
   {
      Array<int> array = MakeArray( { 1, 2, 3 } );
      // other shares the block, so each Insert must copy away from it before changing anything.
      Array<int> other = array;
      array.Insert( c.position, 9, c.count );
      EXPECT_EQ( Elements( array ), c.expected ) << "position " << c.position << ", count " << c.count;
      EXPECT_EQ( Elements( other ), ( std::vector<int>{ 1, 2, 3 } ) );
   }
}

TEST( ArrayTest, InsertingAnElementOfTheArrayItself )
{
   Array<std::string> array;
   array.Add( "a" );
   array.Add( "b" );
   Array<std::string> other = array;

   // The value refers into shared elements that the insert copies away from.
   array.Insert( 0, static_cast<const Array<std::string>&>( array )[1], 3 );
   // After the insert the array holds b b b a b and is no longer shared, so index 0 is "b" and
   // appending it gives b b b a b b.
   array.Add( static_cast<const Array<std::string>&>( array )[0] );

   EXPECT_EQ( Elements( array ), ( std::vector<std::string>{ "b", "b", "b", "a", "b", "b" } ) );
   EXPECT_EQ( Elements( other ), ( std::vector<std::string>{ "a", "b" } ) );
}

TEST( ArrayTest, RemoveDropsElementsWithoutTouchingSharers )
{
   struct Case
   {
      std::size_t position;
      std::size_t count;
      std::vector<int> expected;
   };
   // Position 4 equals the length, so nothing is removed.
   const Case cases[] = {
      { 0, 1, { 2, 3, 4 } },
      { 1, 2, { 1, 4 } },
      { 2, 10, { 1, 2 } },  // count past the end stops at the end
      { 4, 1, { 1, 2, 3, 4 } },
   };
   for ( const Case& c : cases )
   {
      Array<int> array = MakeArray( { 1, 2, 3, 4 } );
      Array<int> other = array;
      array.Remove( c.position, c.count );
      EXPECT_EQ( Elements( array ), c.expected ) << "position " << c.position << ", count " << c.count;
      EXPECT_EQ( Elements( other ), ( std::vector<int>{ 1, 2, 3, 4 } ) );
   }
}

TEST( ArrayTest, ManyAppendsKeepEveryElement )
{
   Array<int> array;
   // 10000 appends make the storage grow many times, and every element must survive each growth.
   for ( int i = 0; i < 10000; ++i )
      array.Add( i );
   ASSERT_EQ( array.Length(), 10000u );
   for ( int i = 0; i < 10000; ++i )
      ASSERT_EQ( static_cast<const Array<int>&>( array )[i], i );
}

TEST( ArrayTest, SelfAssignmentAndMovesKeepElements )
{
   Array<int> array = MakeArray( { 1, 2 } );
   Array<int>& alias = array;
   // Assigning an array to itself through a reference must keep its elements.
   array = alias;
   EXPECT_EQ( Elements( array ), ( std::vector<int>{ 1, 2 } ) );

   // After the move, moved holds the only reference to the elements.
   Array<int> moved( std::move( array ) );
   EXPECT_EQ( Elements( moved ), ( std::vector<int>{ 1, 2 } ) );
   EXPECT_TRUE( moved.IsUnique() );
}

} // namespace
