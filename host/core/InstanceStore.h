#pragma once

#include "platform/ProcessImplementation.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace corvane_host
{

class AtomicFile;
class LoadedModule;

using InstancePointer = std::unique_ptr<pcl::ProcessImplementation>;

// The stored form of an instance: JSON naming the process and its version, and
// each table of the parameter tree as an array of rows keyed by column
// identifier. Integers are written as such; floats as the shortest text that
// reads back to the same 32-bit value. Written generically from the process's
// parameter tree through the instance's cell access. Storing makes the
// instance's rows private (cell access is for writing too).
std::string StoreInstance( pcl::ProcessImplementation& instance );

// The same, handed piece by piece to write, in order.
void StoreInstance( pcl::ProcessImplementation& instance, const std::function<void( std::string_view )>& write );

// The same, written to the output file in blocks, which is then committed.
void StoreInstanceFile( pcl::ProcessImplementation& instance, AtomicFile& output );

// A new instance of the process the stored form names, its tables rebuilt from
// the stored rows; a missing cell takes its column's default. Throws pcl::Error
// naming the place (e.g. "parameters.brush[2].softness") for malformed JSON, an
// unknown process, table or column, a value of the wrong kind or out of range.
// The instance is built apart and returned only when complete.
InstancePointer RestoreInstance( const LoadedModule& module, std::string_view storedForm );

// RestoreInstance on the content of a file; messages name the file.
InstancePointer RestoreInstanceFile( const LoadedModule& module, const std::string& path );

} // namespace corvane_host
