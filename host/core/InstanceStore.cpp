/*
 * Writes a process instance's parameters as JSON text and reads them back into a new instance of a
 * loaded module. Every parameter must be a table, and its columns hold Int32, UInt32 or Float
 * cells. Storing reads each cell through LockParameter and writes one object per row. Restoring
 * walks the text twice: OutlineWalk checks the shape and counts rows, CheckedProcess matches that
 * shape against the module's process, AllocateTables sizes the instance's tables, and CellWalk
 * writes the cells, filling any column a row leaves out with its default. Each error is a
 * pcl::Error that begins with a dotted place.
 */
#include "core/InstanceStore.h"

#include "core/ModuleLoader.h"
#include "core/ParameterLimits.h"
#include "core/StoredJsonWalk.h"
#include "files/AtomicFile.h"
#include "files/TextFiles.h"

#include "platform/Error.h"
#include "platform/MetaProcess.h"
#include "platform/MetaTable.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace corvane_host
{

namespace
{

using size_type = pcl::ProcessImplementation::size_type;

// --- Places and messages ----------------------------------------------------

[[noreturn]] void Refuse( const std::string& place, const std::string& problem )
{
   // Each message starts with its place, for example "parameters.points[2].x: expected an integer,
   // found …".
   throw pcl::Error( place + ": " + problem );
}

std::string RowPlace( const std::string& tablePlace, size_type row )
{
   // For example, "parameters.points" with row 2 gives "parameters.points[2]".
   return tablePlace + "[" + std::to_string( row ) + "]";
}

template <typename Number>
std::string ShortestText( Number value )
{
   // std::to_chars without a format writes the shortest text that reads back to the same value,
   // and 64 characters hold any int, float or double. For example, 0.1f gives "0.1".
   char text[64];
   auto result = std::to_chars( text, text + sizeof( text ), value );
   return std::string( text, result.ptr );
}

// --- The parameter tree -----------------------------------------------------

const pcl::MetaTable& AsTable( const pcl::MetaParameter& parameter, const pcl::MetaProcess& process )
{
   // Any parameter that is not a table makes the whole process unusable here, both for storing and
   // for restoring.
   if ( parameter.Type() != pcl::ParameterType::Table )
      throw pcl::Error( process.Id().ToStdString() + ": parameter \"" + parameter.Id().ToStdString()
                        + "\" is not a table; this host stores table parameters only." );
   return static_cast<const pcl::MetaTable&>( parameter );
}

const pcl::MetaTable* FindTable( const pcl::MetaProcess& process, std::string_view id )
{
   // Returns the first parameter whose identifier matches; AsTable throws if that parameter is not
   // a table.
   for ( size_type i = 0; i < process.ParameterCount(); ++i )
      if ( process.ParameterAt( i )->Id().View() == id )
         return &AsTable( *process.ParameterAt( i ), process );
   return nullptr;
}

void* Cell( pcl::ProcessImplementation& instance, const pcl::MetaParameter& column, size_type row, const std::string& place )
{
   // LockParameter gives the address of the cell in that row; a null address is refused with the
   // cell's place.
   void* cell = instance.LockParameter( &column, row );
   if ( cell == nullptr )
      Refuse( place, "the instance gives no access to this cell" );
   return cell;
}

// --- Storing ----------------------------------------------------------------

std::string CellText( const pcl::MetaParameter& column, const void* cell, const std::string& place )
{
   switch ( column.Type() )
   {
   case pcl::ParameterType::Int32:
      return std::to_string( *static_cast<const int32_t*>( cell ) );
   case pcl::ParameterType::UInt32:
      return std::to_string( *static_cast<const uint32_t*>( cell ) );
   case pcl::ParameterType::Float:
   {
      float value = *static_cast<const float*>( cell );
      // NaN and infinities are refused, and the message shows the value.
      if ( !std::isfinite( value ) )
         Refuse( place, "the value " + ShortestText( value ) + " cannot be stored" );
      // "-0" would read back as the integer 0, which has no sign.
      if ( value == 0 && std::signbit( value ) )
         return "-0.0";
      return ShortestText( value );
   }
   case pcl::ParameterType::Table:
      break;
   }
   // Only Table columns reach this point; every other type returns from the switch.
   Refuse( place, "a table cannot be a column" );
}

std::string RowText( pcl::ProcessImplementation& instance, const pcl::MetaTable& table, size_type row,
                     const std::string& rowPlace )
{
   std::string text = "{ ";
   for ( size_type c = 0; c < table.ColumnCount(); ++c )
   {
      const pcl::MetaParameter& column = *table.ColumnAt( c );
      std::string place = rowPlace + "." + column.Id().ToStdString();
      if ( c > 0 )
         text += ", ";
      // The whole row's text is built before write is called, so a refused cell throws before its
      // row is passed on.
      text += Quoted( column.Id().View() ) + ": " + CellText( column, Cell( instance, column, row, place ), place );
   }
   return text + " }";
}

// Writes a table's rows, one a line, through write.
void WriteTable( pcl::ProcessImplementation& instance, const pcl::MetaTable& table,
                 const std::function<void( std::string_view )>& write )
{
   std::string tablePlace = "parameters." + table.Id().ToStdString();
   // The row count is the instance's length for the table, read at index 0.
   size_type rows = instance.ParameterLength( &table, 0 );
   // An empty table is written as "[]" straight after its key.
   if ( rows == 0 )
      return write( "[]" );
   write( "[\n" );
   for ( size_type row = 0; row < rows; ++row )
      write( "      " + RowText( instance, table, row, RowPlace( tablePlace, row ) ) + ( row + 1 < rows ? ",\n" : "\n" ) );
   write( "    ]" );
}

// --- Restoring --------------------------------------------------------------
//
// Two walks over the text, neither of which builds the document: the first
// checks its syntax and outline (members, tables, number of rows, duplicated
// members anywhere) and finds the process; the second, with the instance's
// tables allocated to their final length, writes each cell as it is read.

void RefuseOutOfRange( const StoredValue& value, const ParameterLimits& limits, const std::string& place )
{
   // Shows the value as it was found and the limits in their shortest form, for example "300 is
   // out of range (0 to 255)".
   Refuse( place, value.Found() + " is out of range (" + ShortestText( limits.minimum ) + " to "
                     + ShortestText( limits.maximum ) + ")" );
}

// An Unsigned value is compared as uint64, so a whole number above the int64 range cannot wrap
// into range. A negative maximum refuses every Unsigned value, and a minimum at or below 0 needs
// no lower check. With limits 0..255, a whole 5 passes and a whole 300 fails.
bool IntegerInRange( const StoredValue& value, int64_t minimum, int64_t maximum )
{
   if ( value.kind == StoredValue::Kind::Unsigned )
      return maximum >= 0 && value.whole <= static_cast<uint64_t>( maximum )
             && ( minimum <= 0 || value.whole >= static_cast<uint64_t>( minimum ) );
   return value.integer >= minimum && value.integer <= maximum;
}

template <typename Integer>
void WriteInteger( const StoredValue& value, const ParameterLimits& limits, void* cell, const std::string& place )
{
   if ( !value.IsInteger() )
      Refuse( place, "expected an integer, found " + value.Found() );
   // The limits lie within the 32-bit value type, so they are exact as int64.
   auto minimum = static_cast<int64_t>( std::ceil( limits.minimum ) );
   auto maximum = static_cast<int64_t>( std::floor( limits.maximum ) );
   if ( !IntegerInRange( value, minimum, maximum ) )
      RefuseOutOfRange( value, limits, place );
   // In range, so the value fits int64 whichever way it was parsed.
   int64_t number = value.kind == StoredValue::Kind::Unsigned ? static_cast<int64_t>( value.whole ) : value.integer;
   *static_cast<Integer*>( cell ) = static_cast<Integer>( number );
}

void WriteFloat( const StoredValue& value, const ParameterLimits& limits, void* cell, const std::string& place )
{
   if ( !value.IsNumber() )
      Refuse( place, "expected a number, found " + value.Found() );
   // Each parsed kind is turned into a float first, and the range check is made on that float.
   float number = value.kind == StoredValue::Kind::Float      ? value.real
                  : value.kind == StoredValue::Kind::Unsigned ? static_cast<float>( value.whole )
                                                              : static_cast<float>( value.integer );
   // This negated form refuses whenever either comparison fails, which includes any comparison
   // with a NaN.
   if ( !( double( number ) >= limits.minimum && double( number ) <= limits.maximum ) )
      RefuseOutOfRange( value, limits, place );
   *static_cast<float*>( cell ) = number;
}

void WriteDefault( const pcl::MetaParameter& column, void* cell )
{
   // The default arrives as a double and is converted to the column's own type; a Table column
   // gets nothing written.
   double value = AsNumeric( column ).DefaultValue();
   switch ( column.Type() )
   {
   case pcl::ParameterType::Int32: *static_cast<int32_t*>( cell ) = static_cast<int32_t>( value ); break;
   case pcl::ParameterType::UInt32: *static_cast<uint32_t*>( cell ) = static_cast<uint32_t>( value ); break;
   case pcl::ParameterType::Float: *static_cast<float*>( cell ) = static_cast<float>( value ); break;
   case pcl::ParameterType::Table: break;
   }
}

// What the first walk finds of one member of "parameters".
struct TableOutline
{
   std::string id;
   StoredValue::Kind kind = StoredValue::Kind::Array;
   // Filled in only when the member's kind is not an array.
   std::string found;  // the value, when it is not an array
   size_type rows = 0;
   size_type badRow = 0;  // the first row that is not an object, when badRowFound is not empty
   std::string badRowFound;
};

// The first walk: the document's syntax and duplicated members anywhere,
// its top-level members, and of each table the number of rows.
class OutlineWalk : public JsonWalk<OutlineWalk>
{
public:
   bool hasProcess = false, hasVersion = false, hasParameters = false;
   std::string processId;
   std::vector<TableOutline> tables;

   void OnValue( std::size_t depth, const StoredValue& value )
   {
      // Depth 0 is the whole document, 1 the top-level members, 2 the tables inside "parameters",
      // and 3 their rows. Frame(0).key is the top-level member on the current path.
      if ( depth == 0 && value.kind != StoredValue::Kind::Object )
         Refuse( "instance", "expected an object, found " + value.Found() );
      else if ( depth == 1 )
         TopLevelMember( Frame( 0 ).key, value );
      else if ( depth == 2 && Frame( 0 ).key == "parameters" )
         tables.push_back( { Frame( 1 ).key, value.kind, value.Found(), 0, 0, {} } );
      else if ( depth == 3 && Frame( 0 ).key == "parameters" )
         Row( tables.back(), value );
   }

   void OnClose( std::size_t ) {}

   const TableOutline* FindTable( std::string_view id ) const
   {
      for ( const TableOutline& table : tables )
         if ( table.id == id )
            return &table;
      return nullptr;
   }

private:
   void TopLevelMember( const std::string& name, const StoredValue& value )
   {
      if ( name == "process" )
      {
         if ( value.kind != StoredValue::Kind::String )
            Refuse( "process", "expected a process identifier, found " + value.Found() );
         processId = value.text;
         hasProcess = true;
      }
      else if ( name == "version" )
      {
         // Only an Unsigned number is accepted as a version, and its value is not kept.
         if ( value.kind != StoredValue::Kind::Unsigned )
            Refuse( "version", "expected a process version number, found " + value.Found() );
         hasVersion = true;
      }
      else if ( name == "parameters" )
      {
         if ( value.kind != StoredValue::Kind::Object )
            Refuse( "parameters", "expected an object, found " + value.Found() );
         hasParameters = true;
      }
      else
         Refuse( "instance", "unknown member " + Quoted( Excerpt( name ) ) );
   }

   static void Row( TableOutline& table, const StoredValue& value )
   {
      // Only the first row that is not an object is remembered, with its index. Counting goes on,
      // so rows holds the full length.
      if ( value.kind != StoredValue::Kind::Object && table.badRowFound.empty() )
      {
         table.badRow = table.rows;
         table.badRowFound = value.Found();
      }
      ++table.rows;
   }
};

// The process the outline names, once the outline is complete: every member
// present, every table known, an array of rows, each row an object.
const pcl::MetaProcess& CheckedProcess( const LoadedModule& module, const OutlineWalk& outline )
{
   // The order of the checks decides which error is reported: version, process, the process
   // lookup, parameters, unknown stored tables, then each of the process's tables in its own
   // order.
   if ( !outline.hasVersion )
      Refuse( "version", "missing" );
   if ( !outline.hasProcess )
      Refuse( "process", "missing" );
   const pcl::MetaProcess* process = module.FindProcess( outline.processId );
   if ( process == nullptr )
      Refuse( "process", Quoted( Excerpt( outline.processId ) ) + " is not a process of the module "
                            + Quoted( module.Identity().name.View() ) );
   if ( !outline.hasParameters )
      Refuse( "parameters", "missing" );
   // Stored tables unknown to the process are refused here, and the loop below refuses any process
   // table that was not stored, so the two sets must match exactly.
   for ( const TableOutline& table : outline.tables )
      if ( FindTable( *process, table.id ) == nullptr )
         Refuse( "parameters", "unknown table " + Quoted( Excerpt( table.id ) ) );
   for ( size_type i = 0; i < process->ParameterCount(); ++i )
   {
      const pcl::MetaTable& table = AsTable( *process->ParameterAt( i ), *process );
      const std::string tablePlace = "parameters." + table.Id().ToStdString();
      const TableOutline* stored = outline.FindTable( table.Id().View() );
      if ( stored == nullptr )
         Refuse( tablePlace, "missing" );
      if ( stored->kind != StoredValue::Kind::Array )
         Refuse( tablePlace, "expected an array of rows, found " + stored->found );
      if ( !stored->badRowFound.empty() )
         Refuse( RowPlace( tablePlace, stored->badRow ), "expected an object, found " + stored->badRowFound );
   }
   return *process;
}

// A column of a table being restored, with what its cells need.
struct ColumnPlan
{
   const pcl::MetaParameter* column;
   std::string id;
   ParameterLimits limits;
};

struct TablePlan
{
   const pcl::MetaTable* table;
   std::string id;
   std::vector<ColumnPlan> columns;
};

// Allocates each table of the instance to its stored number of rows.
std::vector<TablePlan> AllocateTables( pcl::ProcessImplementation& instance, const pcl::MetaProcess& process,
                                       const OutlineWalk& outline )
{
   std::vector<TablePlan> plans;
   for ( size_type i = 0; i < process.ParameterCount(); ++i )
   {
      const pcl::MetaTable& table = AsTable( *process.ParameterAt( i ), process );
      const size_type rows = outline.FindTable( table.Id().View() )->rows;
      // Refused when allocation fails or the length differs from the stored row count, because
      // CellWalk writes each row by its stored position.
      if ( !instance.AllocateParameter( rows, &table, 0 ) || instance.ParameterLength( &table, 0 ) != rows )
         Refuse( "parameters." + table.Id().ToStdString(),
                 "the instance cannot hold " + std::to_string( rows ) + " rows" );
      TablePlan plan{ &table, table.Id().ToStdString(), {} };
      for ( size_type c = 0; c < table.ColumnCount(); ++c )
      {
         const pcl::MetaParameter& column = *table.ColumnAt( c );
         // Limits are worked out once per column, not once per cell.
         plan.columns.push_back( { &column, column.Id().ToStdString(), LimitsOf( AsNumeric( column ) ) } );
      }
      plans.push_back( std::move( plan ) );
   }
   return plans;
}

// The second walk: writes each stored cell into the instance's tables, and
// the column's default into each cell a row leaves out.
class CellWalk : public JsonWalk<CellWalk>
{
public:
   CellWalk( pcl::ProcessImplementation& instance, const std::vector<TablePlan>& plans )
      : m_instance( instance ), m_plans( plans )
   {
   }

   void OnValue( std::size_t depth, const StoredValue& value )
   {
      // Only values under "parameters" are written; the outline walk has already checked
      // everything else.
      if ( depth < 2 || Frame( 0 ).key != "parameters" )
         return;
      // At the start of each row, every column of the current table is marked as not yet written.
      if ( depth == 2 )
         m_table = &Plan( Frame( 1 ).key );
      else if ( depth == 3 )
         m_written.assign( m_table->columns.size(), false );
      else if ( depth == 4 )
         Write( value );
   }

   void OnClose( std::size_t depth )
   {
      // When a row closes, each column it did not name gets its default. For example, the row
      // {"x": 3} in a table with columns x and y writes 3 into x and y's default into y.
      if ( depth == 3 && Frame( 0 ).key == "parameters" )
         for ( std::size_t c = 0; c < m_table->columns.size(); ++c )
            if ( !m_written[c] )
               WriteDefault( *m_table->columns[c].column, CellOf( m_table->columns[c] ) );
   }

private:
   const TablePlan& Plan( const std::string& id ) const
   {
      for ( const TablePlan& plan : m_plans )
         if ( plan.id == id )
            return plan;
      Refuse( "parameters", "unknown table " + Quoted( Excerpt( id ) ) );
   }

   void* CellOf( const ColumnPlan& plan )
   {
      // Frame(2).index is the row's position in the array, and AllocateTables made the table
      // exactly that many rows long.
      return Cell( m_instance, *plan.column, Frame( 2 ).index, Place( 4 ) );
   }

   void Write( const StoredValue& value )
   {
      const std::string& id = Frame( 3 ).key;
      for ( std::size_t c = 0; c < m_table->columns.size(); ++c )
      {
         const ColumnPlan& plan = m_table->columns[c];
         // Columns are matched by identifier with a linear search through the table's columns.
         if ( plan.id != id )
            continue;
         void* cell = CellOf( plan );
         switch ( plan.column->Type() )
         {
         case pcl::ParameterType::Int32: WriteInteger<int32_t>( value, plan.limits, cell, Place( 4 ) ); break;
         case pcl::ParameterType::UInt32: WriteInteger<uint32_t>( value, plan.limits, cell, Place( 4 ) ); break;
         case pcl::ParameterType::Float: WriteFloat( value, plan.limits, cell, Place( 4 ) ); break;
         case pcl::ParameterType::Table: Refuse( Place( 4 ), "a table cannot be a column" );
         }
         m_written[c] = true;
         return;
      }
      // A stored name that matches no column is refused at the row's place.
      Refuse( Place( 3 ), "unknown column " + Quoted( Excerpt( id ) ) );
   }

   pcl::ProcessImplementation& m_instance;
   const std::vector<TablePlan>& m_plans;
   const TablePlan* m_table = nullptr;
   std::vector<bool> m_written;
};

} // namespace

void StoreInstance( pcl::ProcessImplementation& instance, const std::function<void( std::string_view )>& write )
{
   // Process() is dereferenced here, so the instance must belong to a process.
   const pcl::MetaProcess& process = *instance.Process();
   write( "{\n  \"process\": " + Quoted( process.Id().View() ) + ",\n" );
   write( "  \"version\": " + std::to_string( process.Version() ) + ",\n" );
   write( "  \"parameters\": {" );
   for ( size_type i = 0; i < process.ParameterCount(); ++i )
   {
      const pcl::MetaTable& table = AsTable( *process.ParameterAt( i ), process );
      write( ( i > 0 ? ",\n    " : "\n    " ) + Quoted( table.Id().View() ) + ": " );
      WriteTable( instance, table, write );
   }
   // With no tables, the parameters object closes straight after its opening brace, giving "{}".
   write( process.ParameterCount() > 0 ? "\n  }\n}\n" : "}\n}\n" );
}

std::string StoreInstance( pcl::ProcessImplementation& instance )
{
   std::string text;
   StoreInstance( instance, [&]( std::string_view piece ) { text += piece; } );
   return text;
}

void StoreInstanceFile( pcl::ProcessImplementation& instance, AtomicFile& output )
{
   TextWriter writer( output );
   StoreInstance( instance, [&]( std::string_view piece ) { writer.Write( piece ); } );
   // Buffered text is flushed before Commit. If storing throws, Commit is never reached.
   writer.Flush();
   output.Commit();
}

InstancePointer RestoreInstance( const LoadedModule& module, std::string_view storedForm )
{
   OutlineWalk outline;
   // The first walk throws on any syntax or shape error before an instance is created.
   WalkJson( storedForm, outline );
   const pcl::MetaProcess& process = CheckedProcess( module, outline );
   // The instance is owned by InstancePointer from here on, so a refusal during allocation or cell
   // writing does not leave it behind.
   InstancePointer instance( process.Create() );
   const std::vector<TablePlan> plans = AllocateTables( *instance, process, outline );
   CellWalk cells( *instance, plans );
   WalkJson( storedForm, cells );
   return instance;
}

InstancePointer RestoreInstanceFile( const LoadedModule& module, const std::string& path )
{
   // The file is read outside the try block, so read errors keep their own message and only
   // restoring errors get the path in front.
   const std::string storedForm = ReadTextFile( path );
   try
   {
      return RestoreInstance( module, storedForm );
   }
   catch ( const pcl::Error& error )
   {
      // Throws again with the file path in front, for example "<path>: parameters.points:
      // missing".
      throw pcl::Error( path + ": " + error.Message() );
   }
}

} // namespace corvane_host
