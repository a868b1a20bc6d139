/*
 * Prints a loaded module's identity fields, then each process with its category, version,
 * description, icon size and parameter tree, then each interface with its process. PrintField pads
 * labels to a 19-column field and writes "(none)" for empty values. PrintParameter recurses into
 * table columns with deeper indentation.
 */
#include "commands/ModuleReport.h"

#include "core/ModuleLoader.h"
#include "core/ParameterLimits.h"

#include "platform/MetaModule.h"
#include "platform/MetaProcess.h"
#include "platform/MetaTable.h"
#include "platform/ProcessInterface.h"

#include <charconv>
#include <cstdio>
#include <iomanip>
#include <string>

namespace corvane_host
{

namespace
{

std::string NumberText( double value )
{
   char text[32];
   // Without a format, to_chars writes the shortest text that reads back as the same double; 32
   // characters hold any such text.
   auto result = std::to_chars( text, text + sizeof( text ), value );
   return std::string( text, result.ptr );
}

std::string HexText( uint32_t value )
{
   char text[16];
   // Uppercase hex digits without padding: 256 prints as 0x100.
   std::snprintf( text, sizeof( text ), "0x%X", static_cast<unsigned>( value ) );
   return text;
}

std::string DateText( int year, int month, int day )
{
   char text[32];
   // Zero-padded, so year 7, month 3, day 9 prints as 0007-03-09.
   std::snprintf( text, sizeof( text ), "%04d-%02d-%02d", year, month, day );
   return text;
}

void PrintField( std::ostream& out, const char* label, const std::string& value )
{
   if ( value.empty() )
   {
      // std::setw applies only to the next output, so each label is padded on its own, while
      // std::left stays set on out after this returns.
      out << "  " << std::left << std::setw( 19 ) << label << "(none)\n";
      return;
   }
   out << "  " << std::left << std::setw( 19 ) << label << value << '\n';
}

void PrintParameter( std::ostream& out, const pcl::MetaParameter& parameter, int indent )
{
   out << std::string( indent, ' ' ) << std::left << std::setw( 12 ) << parameter.Id().ToStdString();
   // A table has no default or range of its own: its type name is printed, then each column as a
   // parameter indented two more spaces, so nested tables nest further.
   if ( parameter.Type() == pcl::ParameterType::Table )
   {
      out << pcl::ParameterTypeName( parameter.Type() ) << '\n';
      const auto& table = static_cast<const pcl::MetaTable&>( parameter );
      for ( pcl::MetaObject::size_type i = 0; i < table.ColumnCount(); ++i )
         PrintParameter( out, *table.ColumnAt( i ), indent + 2 );
      return;
   }
   const pcl::MetaNumeric& numeric = AsNumeric( parameter );
   // The type name is padded to 8 columns so that the defaults line up.
   out << std::setw( 8 ) << pcl::ParameterTypeName( parameter.Type() ) << "default " << NumberText( numeric.DefaultValue() );
   // A range is printed only when the parameter declares one.
   if ( ParameterLimits limits = LimitsOf( numeric ); limits.declared )
      out << ", range " << NumberText( limits.minimum ) << " to " << NumberText( limits.maximum );
   out << '\n';
}

void PrintProcess( std::ostream& out, const pcl::MetaProcess& process )
{
   out << "Process " << process.Id().ToStdString() << '\n';
   PrintField( out, "category", process.Category().ToStdString() );
   PrintField( out, "version", HexText( process.Version() ) );
   PrintField( out, "description", process.Description().ToUTF8().ToStdString() );
   // Only the icon's size is printed, not its SVG text.
   PrintField( out, "icon", "SVG, " + std::to_string( process.IconImageSVG().Length() ) + " bytes" );
   out << "  parameters\n";
   for ( pcl::MetaObject::size_type i = 0; i < process.ParameterCount(); ++i )
      PrintParameter( out, *process.ParameterAt( i ), 4 );
}

} // namespace

void PrintModuleReport( const LoadedModule& module, std::ostream& out )
{
   const pcl::ModuleIdentity& identity = module.Identity();
   out << "Module " << identity.name.ToStdString() << '\n';
   PrintField( out, "version signature", identity.versionSignature.ToStdString() );
   PrintField( out, "description", identity.description.ToUTF8().ToStdString() );
   PrintField( out, "company", identity.company.ToUTF8().ToStdString() );
   PrintField( out, "author", identity.author.ToUTF8().ToStdString() );
   PrintField( out, "copyright", identity.copyright.ToUTF8().ToStdString() );
   PrintField( out, "trade marks", identity.tradeMarks.ToUTF8().ToStdString() );
   PrintField( out, "file name", identity.originalFileName.ToUTF8().ToStdString() );
   PrintField( out, "release date", DateText( identity.releaseYear, identity.releaseMonth, identity.releaseDay ) );
   PrintField( out, "loaded from", module.Path() );

   for ( const pcl::MetaProcess* process : module.Module().Processes() )
      PrintProcess( out, *process );
   for ( const pcl::ProcessInterface* interface : module.Module().Interfaces() )
   {
      out << "Interface " << interface->Id().ToStdString() << '\n';
      const pcl::MetaProcess* process = interface->Process();
      // An interface may have no process; it then reports "none".
      PrintField( out, "process", process != nullptr ? process->Id().ToStdString() : std::string( "none" ) );
      PrintField( out, "icon", "SVG, " + std::to_string( interface->IconImageSVG().Length() ) + " bytes" );
   }
}

} // namespace corvane_host
