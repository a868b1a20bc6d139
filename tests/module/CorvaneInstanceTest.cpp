/*
 * Checks how a CorvaneInstance behaves as a process instance: its defaults, what Clone, TestClone,
 * the copy constructor and Assign share or reset, and how the parameter calls LockParameter,
 * AllocateParameter and ParameterLength reach single fields of the shared `sequence` and `actions`
 * rows. PaintedInstance builds the common starting state, and CellOf and SameRows read and compare
 * cells and whole rows. ForeignProcess supplies parameters and instances that belong to another
 * process, so the tests can check that these are refused. StoredAndReloaded copies every cell into
 * a fresh instance through the parameter tree, and the last tests check what survives that trip
 * and how execution requests are answered.
 */
#include "module/CorvaneInstance.h"
#include "module/CorvaneParameters.h"
#include "module/CorvaneProcess.h"
#include "platform/Error.h"
#include "platform/View.h"
#include "support/ModuleFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{

using InstancePointer = std::unique_ptr<pcl::ProcessImplementation>;

CorvaneInstance& AsCorvane( const InstancePointer& instance )
{
   // A reference dynamic_cast throws if the instance is not a CorvaneInstance, which fails the
   // test.
   return dynamic_cast<CorvaneInstance&>( *instance );
}

// Two strokes of three and one dabs, with anchors, as the interface records
// them; the in-memory values set as for a live commit.
std::unique_ptr<CorvaneInstance> PaintedInstance()
{
   // The actions hold reference size 0 x 0, the anchors, and settings of size, softness, opacity
   // and color. The sequence rows hold action index, x and y: three rows point at action 0 and one
   // at action 1.
   auto instance = std::make_unique<CorvaneInstance>( TheCorvaneProcess );
   instance->actions.Add( BrushAction{ 0, 0, 12, 34, BrushSettings{ 20, 0.25f, 0.75f, 0 } } );
   instance->actions.Add( BrushAction{ 0, 0, -5, 6, BrushSettings{ 3, 0.0f, 1.0f, 1 } } );
   for ( SequenceEntry entry : { SequenceEntry{ 0, 10, 11 }, SequenceEntry{ 0, 12, 11 }, SequenceEntry{ 0, 14, 12 },
                                 SequenceEntry{ 1, 100, 200 } } )
      instance->sequence.Add( entry );
   // These in-memory values differ from the defaults, so the tests can tell which of them a copy
   // keeps.
   instance->referenceWidth = 640;
   instance->referenceHeight = 480;
   instance->cursorColor = 0xFF112233;
   instance->secondCursorColor = 0xFF445566;
   instance->live = true;
   return instance;
}

template <typename T>
T& CellOf( pcl::ProcessImplementation& instance, const pcl::MetaParameter* column, std::size_t row )
{
   // A null cell becomes a pcl::Error, so the test fails by exception rather than by dereferencing
   // null. T must match the column's 32-bit type.
   void* cell = instance.LockParameter( column, row );
   if ( cell == nullptr )
      throw pcl::Error( "no cell" );
   return *static_cast<T*>( cell );
}

bool SameRows( const pcl::Array<SequenceEntry>& a, const pcl::Array<SequenceEntry>& b )
{
   // Compares rows as raw bytes, so float fields are compared bit for bit.
   return a.Length() == b.Length() && std::memcmp( a.Begin(), b.Begin(), a.Length() * sizeof( SequenceEntry ) ) == 0;
}

bool SameRows( const pcl::Array<BrushAction>& a, const pcl::Array<BrushAction>& b )
{
   return a.Length() == b.Length() && std::memcmp( a.Begin(), b.Begin(), a.Length() * sizeof( BrushAction ) ) == 0;
}

// A parameter tree of another process, attached to the module for one test.
class ForeignProcess : public pcl::MetaProcess
{
public:
   // The foreign table and column carry the ids "sequence" and "x", so the tests check that the
   // instance refuses them by identity, whatever their ids.
   class ForeignTable : public pcl::MetaTable
   {
   public:
      using pcl::MetaTable::MetaTable;
      pcl::IsoString Id() const override { return "sequence"; }
   };
   class ForeignColumn : public pcl::MetaInt32
   {
   public:
      using pcl::MetaInt32::MetaInt32;
      pcl::IsoString Id() const override { return "x"; }
   };

   ForeignProcess() : table( new ForeignTable( this ) ), column( new ForeignColumn( table ) ) {}

   pcl::IsoString Id() const override { return "Foreign"; }
   // Each instance made here is a plain ProcessImplementation, and Clone ignores its argument.
   pcl::ProcessImplementation* Create() const override { return new pcl::ProcessImplementation( this ); }
   pcl::ProcessImplementation* Clone( const pcl::ProcessImplementation& ) const override { return Create(); }

   ForeignTable* table;
   ForeignColumn* column;
};

class CorvaneInstanceTest : public ::testing::Test
{
protected:
   // Installs the module once for the whole suite, before any test uses TheCorvaneProcess or its
   // parameters.
   static void SetUpTestSuite() { InstallCorvaneModuleOnce(); }
};

TEST_F( CorvaneInstanceTest, ANewInstanceIsEmptyWithDefaultValues )
{
   InstancePointer created( TheCorvaneProcess->Create() );
   const CorvaneInstance& instance = AsCorvane( created );

   EXPECT_EQ( instance.Process(), TheCorvaneProcess );
   EXPECT_TRUE( instance.actions.IsEmpty() );
   EXPECT_TRUE( instance.sequence.IsEmpty() );
   EXPECT_EQ( instance.referenceWidth, 0 );
   EXPECT_EQ( instance.referenceHeight, 0 );
   EXPECT_EQ( instance.cursorColor, 0xFFE0E0E0u );
   EXPECT_EQ( instance.secondCursorColor, 0xFFE0E0E0u );
   EXPECT_FALSE( instance.live );
}

TEST_F( CorvaneInstanceTest, ACloneSharesBothTablesButIsNeitherLiveNorScaled )
{
   auto painted = PaintedInstance();
   InstancePointer clone( TheCorvaneProcess->Clone( *painted ) );
   const CorvaneInstance& copy = AsCorvane( clone );

   // Both tables are aliased, not copied.
   EXPECT_TRUE( copy.actions.IsAliasOf( painted->actions ) );
   EXPECT_TRUE( copy.sequence.IsAliasOf( painted->sequence ) );
   EXPECT_EQ( copy.actions[0].anchorX, 12 );  // anchors travel with the shared rows
   // Reference size, cursor colors and live fall back to their defaults in the clone, even though
   // the painted instance sets them.
   EXPECT_EQ( copy.referenceWidth, 0 );
   EXPECT_EQ( copy.referenceHeight, 0 );
   EXPECT_EQ( copy.cursorColor, 0xFFE0E0E0u );
   EXPECT_EQ( copy.secondCursorColor, 0xFFE0E0E0u );
   EXPECT_FALSE( copy.live );
}

TEST_F( CorvaneInstanceTest, ATestCopyHasEmptyTablesAndIsNotLive )
{
   auto painted = PaintedInstance();
   InstancePointer testCopy( TheCorvaneProcess->TestClone( *painted ) );
   const CorvaneInstance& copy = AsCorvane( testCopy );

   EXPECT_EQ( copy.Process(), TheCorvaneProcess );
   EXPECT_TRUE( copy.actions.IsEmpty() );
   EXPECT_TRUE( copy.sequence.IsEmpty() );
   EXPECT_FALSE( copy.live );
   EXPECT_EQ( painted->sequence.Length(), 4u );  // the original keeps its rows
}

TEST_F( CorvaneInstanceTest, CopiesOfAnotherProcessesInstanceAreNull )
{
   ForeignProcess foreign;
   InstancePointer other( foreign.Create() );
   // Both copies return null rather than throwing.
   EXPECT_EQ( TheCorvaneProcess->Clone( *other ), nullptr );
   EXPECT_EQ( TheCorvaneProcess->TestClone( *other ), nullptr );
}

TEST_F( CorvaneInstanceTest, AssignSharesTablesKeepsOwnValuesAndClearsLive )
{
   auto source = PaintedInstance();
   CorvaneInstance target( TheCorvaneProcess );
   target.referenceWidth = 100;
   target.referenceHeight = 50;
   target.cursorColor = 0xFF000001;
   target.secondCursorColor = 0xFF000002;
   target.live = true;

   target.Assign( *source );

   EXPECT_TRUE( target.actions.IsAliasOf( source->actions ) );
   EXPECT_TRUE( target.sequence.IsAliasOf( source->sequence ) );
   // Assign takes only the tables; the target's own reference size and colors stay.
   EXPECT_EQ( target.referenceWidth, 100 );
   EXPECT_EQ( target.referenceHeight, 50 );
   EXPECT_EQ( target.cursorColor, 0xFF000001u );
   EXPECT_EQ( target.secondCursorColor, 0xFF000002u );
   EXPECT_FALSE( target.live );
}

TEST_F( CorvaneInstanceTest, AssignFromAnotherProcessOnlyClearsLive )
{
   ForeignProcess foreign;
   InstancePointer other( foreign.Create() );
   auto target = PaintedInstance();

   // The foreign instance leaves both tables untouched; Assign only clears live.
   target->Assign( *other );

   EXPECT_EQ( target->actions.Length(), 2u );
   EXPECT_EQ( target->sequence.Length(), 4u );
   EXPECT_FALSE( target->live );
}

TEST_F( CorvaneInstanceTest, WritingACellNeverChangesACopyThatSharedItsRows )
{
   struct Case
   {
      const pcl::MetaParameter* column;
      std::size_t row;
   };
   // Each row lies within its table: the sequence has rows 0 to 3 and the actions rows 0 to 1.
   const Case cases[] = {
      { TheCVActionIndexParameter, 1 }, { TheCVTargetXParameter, 2 }, { TheCVTargetYParameter, 3 },
      { TheCVRadiusParameter, 0 },      { TheCVSoftnessParameter, 1 }, { TheCVOpacityParameter, 0 },
      { TheCVBrushWhiteParameter, 1 },
   };
   for ( const Case& c : cases )
   {
      SCOPED_TRACE( c.column->Id().ToStdString() );
      auto writer = PaintedInstance();
      // The copy shares the writer's rows. `before` is an unshared instance holding the same
      // values, used for comparison.
      CorvaneInstance copy( *writer );
      const auto before = PaintedInstance();

      // Every cell is 32 bits wide; flip all its bits.
      CellOf<uint32_t>( *writer, c.column, c.row ) ^= 0xFFFFFFFFu;

      EXPECT_TRUE( SameRows( copy.sequence, before->sequence ) );
      EXPECT_TRUE( SameRows( copy.actions, before->actions ) );
      // The writer itself must show the change, so the write did reach a row.
      EXPECT_FALSE( SameRows( writer->sequence, before->sequence ) && SameRows( writer->actions, before->actions ) );
   }
}

TEST_F( CorvaneInstanceTest, LockParameterAddressesTheFieldOfTheRow )
{
   auto instance = PaintedInstance();
   // Row 3 of the sequence is {1, 100, 200}. The radius column reads the settings' size of action
   // 0, which is 20.
   EXPECT_EQ( CellOf<uint32_t>( *instance, TheCVActionIndexParameter, 3 ), 1u );
   EXPECT_EQ( CellOf<int32_t>( *instance, TheCVTargetXParameter, 3 ), 100 );
   EXPECT_EQ( CellOf<int32_t>( *instance, TheCVTargetYParameter, 3 ), 200 );
   EXPECT_EQ( CellOf<int32_t>( *instance, TheCVRadiusParameter, 0 ), 20 );
   EXPECT_EQ( CellOf<float>( *instance, TheCVSoftnessParameter, 0 ), 0.25f );
   EXPECT_EQ( CellOf<float>( *instance, TheCVOpacityParameter, 0 ), 0.75f );
   EXPECT_EQ( CellOf<uint32_t>( *instance, TheCVBrushWhiteParameter, 0 ), 0u );

   // Writing through the cell changes the row's field in place.
   CellOf<float>( *instance, TheCVSoftnessParameter, 1 ) = 0.125f;
   EXPECT_EQ( instance->actions[1].settings.softness, 0.125f );
}

TEST_F( CorvaneInstanceTest, CellsPastTheEndOfATableAreRefused )
{
   auto instance = PaintedInstance();
   // The sequence has 4 rows and the actions 2, so rows 4 and 2 lie just past the ends.
   EXPECT_EQ( instance->LockParameter( TheCVTargetXParameter, 4 ), nullptr );
   EXPECT_EQ( instance->LockParameter( TheCVRadiusParameter, 2 ), nullptr );
   EXPECT_EQ( instance->LockParameter( TheCVClonerTableParameter, 0 ), nullptr );  // a table has no cell
}

TEST_F( CorvaneInstanceTest, AParameterOfAnotherProcessIsNotAnswered )
{
   ForeignProcess foreign;
   auto instance = PaintedInstance();

   for ( const pcl::MetaParameter* parameter : { static_cast<const pcl::MetaParameter*>( foreign.table ),
                                                 static_cast<const pcl::MetaParameter*>( foreign.column ),
                                                 static_cast<const pcl::MetaParameter*>( nullptr ) } )
   {
      EXPECT_EQ( instance->LockParameter( parameter, 0 ), nullptr );
      // A refused allocation must not resize anything, as the lengths checked after the loop show.
      EXPECT_FALSE( instance->AllocateParameter( 1, parameter, 0 ) );
      EXPECT_EQ( instance->ParameterLength( parameter, 0 ), 0u );
   }
   EXPECT_EQ( instance->sequence.Length(), 4u );
   EXPECT_EQ( instance->actions.Length(), 2u );
}

TEST_F( CorvaneInstanceTest, AllocateParameterReplacesAllRowsByNewRows )
{
   for ( std::size_t length : { 0u, 2u, 4u, 7u } )
   {
      SCOPED_TRACE( length );
      auto instance = PaintedInstance();
      CorvaneInstance copy( *instance );

      // The cloner table is the parameter for `sequence`: its length and rows are read back from
      // that array. A length of 0 empties the table.
      ASSERT_TRUE( instance->AllocateParameter( length, TheCVClonerTableParameter, 0 ) );
      ASSERT_TRUE( instance->AllocateParameter( length, TheCVActionTableParameter, 0 ) );

      ASSERT_EQ( instance->ParameterLength( TheCVClonerTableParameter, 0 ), length );
      ASSERT_EQ( instance->ParameterLength( TheCVActionTableParameter, 0 ), length );
      for ( std::size_t row = 0; row < length; ++row )
      {
         const SequenceEntry& entry = instance->sequence[row];
         // New rows get action index 0xFFFFFFFF, zero positions, and brush settings 75, 0.5, 1.0
         // and 1.
         EXPECT_EQ( entry.actionIndex, 0xFFFFFFFFu );
         EXPECT_EQ( entry.x, 0 );
         EXPECT_EQ( entry.y, 0 );
         const BrushAction& action = instance->actions[row];
         EXPECT_EQ( action.referenceWidth, 0 );
         EXPECT_EQ( action.referenceHeight, 0 );
         EXPECT_EQ( action.anchorX, 0 );
         EXPECT_EQ( action.anchorY, 0 );
         EXPECT_EQ( action.settings.size, 75 );
         EXPECT_EQ( action.settings.softness, 0.5f );
         EXPECT_EQ( action.settings.opacity, 1.0f );
         EXPECT_EQ( action.settings.color, 1u );
      }
      // The rows it shared stay with the copy.
      EXPECT_EQ( copy.sequence.Length(), 4u );
      EXPECT_EQ( copy.actions.Length(), 2u );
      EXPECT_EQ( copy.actions[0].anchorX, 12 );
   }
}

// Stores an instance's cells the way a host does, through the parameter tree,
// and rebuilds a new instance from them.
InstancePointer StoredAndReloaded( pcl::ProcessImplementation& source )
{
   InstancePointer reloaded( TheCorvaneProcess->Create() );
   for ( std::size_t t = 0; t < TheCorvaneProcess->ParameterCount(); ++t )
   {
      // Relies on every top-level parameter of the process being a table.
      const auto* table = static_cast<const pcl::MetaTable*>( TheCorvaneProcess->ParameterAt( t ) );
      std::size_t rows = source.ParameterLength( table, 0 );
      // Rows must exist before their cells can be locked and written.
      EXPECT_TRUE( reloaded->AllocateParameter( rows, table, 0 ) );
      for ( std::size_t row = 0; row < rows; ++row )
         for ( std::size_t c = 0; c < table->ColumnCount(); ++c )
            CellOf<uint32_t>( *reloaded, table->ColumnAt( c ), row ) = CellOf<uint32_t>( source, table->ColumnAt( c ), row );
   }
   return reloaded;
}

TEST_F( CorvaneInstanceTest, AReloadedInstanceKeepsEveryCellAndHasZeroAnchors )
{
   auto painted = PaintedInstance();
   InstancePointer reloaded = StoredAndReloaded( *painted );
   const CorvaneInstance& instance = AsCorvane( reloaded );

   ASSERT_TRUE( SameRows( instance.sequence, painted->sequence ) );
   ASSERT_EQ( instance.actions.Length(), painted->actions.Length() );
   for ( std::size_t row = 0; row < instance.actions.Length(); ++row )
   {
      EXPECT_EQ( std::memcmp( &instance.actions[row].settings, &painted->actions[row].settings, sizeof( BrushSettings ) ), 0 );
      // Anchors and reference size have no columns, so they come back as zero after the trip.
      EXPECT_EQ( instance.actions[row].anchorX, 0 );
      EXPECT_EQ( instance.actions[row].anchorY, 0 );
   }
   EXPECT_EQ( instance.referenceWidth, 0 );
   EXPECT_FALSE( instance.live );
}

TEST_F( CorvaneInstanceTest, ExecutionAnswers )
{
   CorvaneInstance instance( TheCorvaneProcess );
   pcl::View view;
   pcl::String whyNot( "unchanged" );

   // Execution on an empty view is allowed, and whyNot is left unchanged.
   EXPECT_TRUE( instance.CanExecuteOn( view, whyNot ) );
   EXPECT_EQ( whyNot, pcl::String( "unchanged" ) );
   EXPECT_EQ( instance.UndoMode( view ), pcl::UndoFlag::PixelData );
   EXPECT_FALSE( instance.CanExecuteGlobal( whyNot ) );
   // Global execution is refused, with this exact message.
   EXPECT_EQ( whyNot, pcl::String( "Corvane instances cannot be executed in the global context." ) );
}

} // namespace
