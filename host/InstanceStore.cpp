/*
 * Converts a process instance to and from JSON text. The top level holds the process id, its
 * version, and one array of row objects for each table parameter. Storing walks every table of the
 * process, locks each cell and writes integers in decimal and floats in their shortest exact form.
 * Restoring parses the text, checks the top level and the process id, creates a new instance,
 * sizes each table and fills each cell, using the column default for a missing key. Every refusal
 * throws pcl::Error led by a dotted place such as parameters.<table>[2].<column>, so the message
 * names the faulty item.
 */
#include "InstanceStore.h"

#include "ModuleLoader.h"
#include "ParameterLimits.h"
#include "TextFiles.h"

#include "platform/Error.h"
#include "platform/MetaProcess.h"
#include "platform/MetaTable.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

namespace corvane_host
{

namespace
{

// Floats parse straight into 32-bit values (strtof), so a stored float reads
// back exactly, without rounding through a double first.
using StoredJson = nlohmann::basic_json<std::map, std::vector, std::string, bool, std::int64_t, std::uint64_t, float>;

using size_type = pcl::ProcessImplementation::size_type;

// --- Places and messages ----------------------------------------------------

[[noreturn]] void Refuse( const std::string& place, const std::string& problem )
{
   // Every refusal passes through here, so each message reads "place: problem", e.g. "version:
   // expected a process version number, found a string".
   throw pcl::Error( place + ": " + problem );
}

std::string RowPlace( const std::string& tablePlace, size_type row )
{
   // For example, a table place "parameters.t" and row 2 give "parameters.t[2]".
   return tablePlace + "[" + std::to_string( row ) + "]";
}

template <typename Number>
std::string ShortestText( Number value )
{
   char text[64];
   // to_chars without a format gives the shortest text that parses back to the same value, e.g.
   // 0.1f prints as 0.1, not 0.100000001; 64 characters hold any float or 64-bit integer.
   auto result = std::to_chars( text, text + sizeof( text ), value );
   return std::string( text, result.ptr );
}

std::string Quoted( std::string_view text )
{
   std::string quoted = "\"";
   for ( char c : text )
   {
      if ( c == '"' || c == '\\' )
         ( quoted += '\\' ) += c;
      else if ( static_cast<unsigned char>( c ) < 0x20 )
      {
         char escape[8];
         std::snprintf( escape, sizeof( escape ), "\\u%04x", static_cast<unsigned>( c ) );
         quoted += escape;
      }
      else
         quoted += c;
   }
   return quoted + "\"";
}

// --- The parameter tree -----------------------------------------------------

const pcl::MetaTable& AsTable( const pcl::MetaParameter& parameter, const pcl::MetaProcess& process )
{
   // Every parameter of the process goes through this check, so both storing and restoring refuse
   // the whole process if any parameter is not a table.
   if ( parameter.Type() != pcl::ParameterType::Table )
      throw pcl::Error( process.Id().ToStdString() + ": parameter \"" + parameter.Id().ToStdString()
                        + "\" is not a table; this host stores table parameters only." );
   return static_cast<const pcl::MetaTable&>( parameter );
}

const pcl::MetaParameter* FindColumn( const pcl::MetaTable& table, std::string_view id )
{
   // A linear search by id, used to reject unknown keys in a row before that row's cells are
   // written.
   for ( size_type i = 0; i < table.ColumnCount(); ++i )
      if ( table.ColumnAt( i )->Id().View() == id )
         return table.ColumnAt( i );
   return nullptr;
}

const pcl::MetaTable* FindTable( const pcl::MetaProcess& process, std::string_view id )
{
   for ( size_type i = 0; i < process.ParameterCount(); ++i )
      if ( process.ParameterAt( i )->Id().View() == id )
         return &AsTable( *process.ParameterAt( i ), process );
   return nullptr;
}

void* Cell( pcl::ProcessImplementation& instance, const pcl::MetaParameter& column, size_type row, const std::string& place )
{
   // A null lock means the instance gives no access to that cell; it becomes a refusal naming the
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
      // NaN and the infinities have no JSON number form, so storing them fails rather than writing
      // text that would not parse.
      if ( !std::isfinite( value ) )
         Refuse( place, "the value " + ShortestText( value ) + " cannot be stored" );
      return ShortestText( value );
   }
   case pcl::ParameterType::Table:
      break;
   }
   // Reached for a Table column and for any type value the switch does not return for.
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
      text += Quoted( column.Id().View() ) + ": " + CellText( column, Cell( instance, column, row, place ), place );
   }
   return text + " }";
}

std::string TableText( pcl::ProcessImplementation& instance, const pcl::MetaTable& table )
{
   std::string tablePlace = "parameters." + table.Id().ToStdString();
   // The row count comes from the instance, not from the table's description; an empty table
   // prints as [] on the same line as its key.
   size_type rows = instance.ParameterLength( &table, 0 );
   if ( rows == 0 )
      return "[]";
   std::string text = "[\n";
   for ( size_type row = 0; row < rows; ++row )
      text += "      " + RowText( instance, table, row, RowPlace( tablePlace, row ) ) + ( row + 1 < rows ? ",\n" : "\n" );
   return text + "    ]";
}

// --- Restoring --------------------------------------------------------------

std::string Found( const StoredJson& value )
{
   // Numbers echo their own text; other kinds read as an article plus the type name, e.g. "an
   // array", "an object", "a string", "a boolean".
   if ( value.is_number() )
      return value.dump();
   return std::string( "a" ) + ( value.is_array() || value.is_object() ? "n " : " " ) + value.type_name();
}

StoredJson Parse( std::string_view text )
{
   try
   {
      return StoredJson::parse( text.begin(), text.end() );
   }
   catch ( const StoredJson::exception& error )
   {
      // Drop the library's "[json.exception.parse_error.101] " tag.
      std::string message = error.what();
      // Removes the tag only when the message starts with "[json.", cutting up to and including
      // the first "] "; any other message is kept whole.
      if ( std::size_t end = message.find( "] " ); message.rfind( "[json.", 0 ) == 0 && end != std::string::npos )
         message.erase( 0, end + 2 );
      throw pcl::Error( "Malformed instance: " + message );
   }
}

const StoredJson& Member( const StoredJson& object, const char* name, const std::string& place )
{
   // An absent member is refused as "place: missing".
   auto member = object.find( name );
   if ( member == object.end() )
      Refuse( place, "missing" );
   return *member;
}

void RefuseOutOfRange( const StoredJson& value, const ParameterLimits& limits, const std::string& place )
{
   Refuse( place, value.dump() + " is out of range (" + ShortestText( limits.minimum ) + " to "
                     + ShortestText( limits.maximum ) + ")" );
}

bool IntegerInRange( const StoredJson& value, int64_t minimum, int64_t maximum )
{
   // A value parsed as unsigned is compared as uint64, so values above the int64 range are not
   // converted first; a negative maximum rejects every unsigned value, and a minimum of zero or
   // below needs no lower check.
   if ( value.is_number_unsigned() )
   {
      uint64_t number = value.get<uint64_t>();
      return maximum >= 0 && number <= static_cast<uint64_t>( maximum )
             && ( minimum <= 0 || number >= static_cast<uint64_t>( minimum ) );
   }
   int64_t number = value.get<int64_t>();
   return number >= minimum && number <= maximum;
}

template <typename Integer>
void WriteInteger( const StoredJson& value, const ParameterLimits& limits, void* cell, const std::string& place )
{
   if ( !value.is_number_integer() )
      Refuse( place, "expected an integer, found " + Found( value ) );
   // The limits lie within the 32-bit value type, so they are exact as int64.
   auto minimum = static_cast<int64_t>( std::ceil( limits.minimum ) );
   auto maximum = static_cast<int64_t>( std::floor( limits.maximum ) );
   if ( !IntegerInRange( value, minimum, maximum ) )
      RefuseOutOfRange( value, limits, place );
   // In range, so the value fits int64 whichever way it was parsed.
   int64_t number = value.is_number_unsigned() ? static_cast<int64_t>( value.get<uint64_t>() ) : value.get<int64_t>();
   *static_cast<Integer*>( cell ) = static_cast<Integer>( number );
}

void WriteFloat( const StoredJson& value, const ParameterLimits& limits, void* cell, const std::string& place )
{
   if ( !value.is_number() )
      Refuse( place, "expected a number, found " + Found( value ) );
   // An integer in the text is accepted for a float column and converted, e.g. 3 becomes 3.0f.
   float number = value.is_number_float()      ? value.get<float>()
                  : value.is_number_unsigned() ? static_cast<float>( value.get<uint64_t>() )
                                               : static_cast<float>( value.get<int64_t>() );
   // The range is checked on the converted float, so the value written to the cell is the one
   // tested; the message shows the value as parsed.
   if ( !( double( number ) >= limits.minimum && double( number ) <= limits.maximum ) )
      RefuseOutOfRange( value, limits, place );
   *static_cast<float*>( cell ) = number;
}

void WriteCell( const StoredJson& value, const pcl::MetaParameter& column, void* cell, const std::string& place )
{
   // The limits come from the column's numeric description, and the switch then picks the cell's
   // width.
   ParameterLimits limits = LimitsOf( AsNumeric( column ) );
   switch ( column.Type() )
   {
   case pcl::ParameterType::Int32: return WriteInteger<int32_t>( value, limits, cell, place );
   case pcl::ParameterType::UInt32: return WriteInteger<uint32_t>( value, limits, cell, place );
   case pcl::ParameterType::Float: return WriteFloat( value, limits, cell, place );
   case pcl::ParameterType::Table: break;
   }
   Refuse( place, "a table cannot be a column" );
}

void WriteDefault( const pcl::MetaParameter& column, void* cell )
{
   // Defaults are written with plain casts and without the range check that stored values go
   // through.
   double value = AsNumeric( column ).DefaultValue();
   switch ( column.Type() )
   {
   case pcl::ParameterType::Int32: *static_cast<int32_t*>( cell ) = static_cast<int32_t>( value ); break;
   case pcl::ParameterType::UInt32: *static_cast<uint32_t*>( cell ) = static_cast<uint32_t>( value ); break;
   case pcl::ParameterType::Float: *static_cast<float*>( cell ) = static_cast<float>( value ); break;
   case pcl::ParameterType::Table: break;
   }
}

void RestoreRow( pcl::ProcessImplementation& instance, const pcl::MetaTable& table, const StoredJson& row,
                 size_type rowIndex, const std::string& rowPlace )
{
   if ( !row.is_object() )
      Refuse( rowPlace, "expected an object, found " + Found( row ) );
   // Unknown keys are refused before any cell of this row is written; rows before it are already
   // filled by then.
   for ( const auto& [id, value] : row.items() )
      if ( FindColumn( table, id ) == nullptr )
         Refuse( rowPlace + "." + id, "unknown column" );

   for ( size_type c = 0; c < table.ColumnCount(); ++c )
   {
      const pcl::MetaParameter& column = *table.ColumnAt( c );
      std::string place = rowPlace + "." + column.Id().ToStdString();
      void* cell = Cell( instance, column, rowIndex, place );
      // A row may leave out any column, and that cell then gets the column's default.
      auto value = row.find( column.Id().ToStdString() );
      if ( value == row.end() )
         WriteDefault( column, cell );
      else
         WriteCell( *value, column, cell, place );
   }
}

void RestoreTable( pcl::ProcessImplementation& instance, const pcl::MetaTable& table, const StoredJson& rows,
                   const std::string& tablePlace )
{
   if ( !rows.is_array() )
      Refuse( tablePlace, "expected an array of rows, found " + Found( rows ) );
   // The length is read back after allocating, and the table is refused if either the allocation
   // fails or the count differs; an empty array allocates zero rows.
   if ( !instance.AllocateParameter( rows.size(), &table, 0 ) || instance.ParameterLength( &table, 0 ) != rows.size() )
      Refuse( tablePlace, "the instance cannot hold " + std::to_string( rows.size() ) + " rows" );
   for ( size_type row = 0; row < rows.size(); ++row )
      RestoreRow( instance, table, rows[row], row, RowPlace( tablePlace, row ) );
}

void RestoreParameters( pcl::ProcessImplementation& instance, const pcl::MetaProcess& process, const StoredJson& parameters )
{
   if ( !parameters.is_object() )
      Refuse( "parameters", "expected an object, found " + Found( parameters ) );
   // Unknown keys are refused first; then Member refuses any table of the process that is missing
   // from parameters.
   for ( const auto& [id, value] : parameters.items() )
      if ( FindTable( process, id ) == nullptr )
         Refuse( "parameters." + id, "unknown table" );

   for ( size_type i = 0; i < process.ParameterCount(); ++i )
   {
      const pcl::MetaTable& table = AsTable( *process.ParameterAt( i ), process );
      std::string tablePlace = "parameters." + table.Id().ToStdString();
      RestoreTable( instance, table, Member( parameters, table.Id().CString(), tablePlace ), tablePlace );
   }
}

const pcl::MetaProcess& StoredProcess( const LoadedModule& module, const StoredJson& stored )
{
   const StoredJson& id = Member( stored, "process", "process" );
   if ( !id.is_string() )
      Refuse( "process", "expected a process identifier, found " + Found( id ) );
   // Looks the id up among the loaded module's processes; a name the module lacks is refused with
   // both names quoted.
   const pcl::MetaProcess* process = module.FindProcess( id.get<std::string>() );
   if ( process == nullptr )
      Refuse( "process", Quoted( id.get<std::string>() ) + " is not a process of the module " + Quoted( module.Identity().name.View() ) );
   return *process;
}

void CheckTopLevel( const StoredJson& stored )
{
   if ( !stored.is_object() )
      Refuse( "instance", "expected an object, found " + Found( stored ) );
   for ( const auto& [name, value] : stored.items() )
      if ( name != "process" && name != "version" && name != "parameters" )
         Refuse( name, "unknown member of a stored instance" );
   const StoredJson& version = Member( stored, "version", "version" );
   // Only presence and a non-negative integer form are checked here; e.g. 1.5 and -1 are both
   // refused.
   if ( !version.is_number_unsigned() )
      Refuse( "version", "expected a process version number, found " + Found( version ) );
}

} // namespace

std::string StoreInstance( pcl::ProcessImplementation& instance )
{
   // Members are written in the fixed order process, version, parameters, with a two-space indent;
   // a process without parameters gives "parameters": {}.
   const pcl::MetaProcess& process = *instance.Process();
   std::string text = "{\n";
   text += "  \"process\": " + Quoted( process.Id().View() ) + ",\n";
   text += "  \"version\": " + std::to_string( process.Version() ) + ",\n";
   text += "  \"parameters\": {";
   for ( size_type i = 0; i < process.ParameterCount(); ++i )
   {
      const pcl::MetaTable& table = AsTable( *process.ParameterAt( i ), process );
      text += ( i > 0 ? ",\n    " : "\n    " ) + Quoted( table.Id().View() ) + ": " + TableText( instance, table );
   }
   text += process.ParameterCount() > 0 ? "\n  }\n" : "}\n";
   return text + "}\n";
}

InstancePointer RestoreInstance( const LoadedModule& module, std::string_view storedForm )
{
   // The top level is checked before the process is looked up, and the instance is created only
   // after both checks pass, so malformed text never creates an instance.
   StoredJson stored = Parse( storedForm );
   CheckTopLevel( stored );
   const pcl::MetaProcess& process = StoredProcess( module, stored );
   InstancePointer instance( process.Create() );
   RestoreParameters( *instance, process, Member( stored, "parameters", "parameters" ) );
   return instance;
}

InstancePointer RestoreInstanceFile( const LoadedModule& module, const std::string& path )
{
   // Errors from reading the file pass through unchanged; only errors from parsing and checking
   // get the path put in front.
   const std::string storedForm = ReadTextFile( path );
   try
   {
      return RestoreInstance( module, storedForm );
   }
   catch ( const pcl::Error& error )
   {
      throw pcl::Error( path + ": " + error.Message() );
   }
}

} // namespace corvane_host
