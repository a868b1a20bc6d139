#pragma once

#include "platform/HostApi.h"

#include <span>

namespace corvane_host
{

// A host function under the name the module resolves it by.
struct NamedHostFunction
{
   const char* name;
   pcl::HostFunction function;
};

// The function as the resolver hands it out; Function is its type from
// platform/HostApi.h, so a wrong signature fails to compile.
template <typename Function>
pcl::HostFunction AsHostFunction( Function function )
{
   return reinterpret_cast<pcl::HostFunction>( function );
}

// The host functions of the interactive side: dynamic targets, windows and
// their redraw requests, interfaces, message boxes, error reports and
// drawing.
std::span<const NamedHostFunction> InteractiveHostFunctions();

// The host functions of controls, sizers, bitmaps and drawing on controls.
std::span<const NamedHostFunction> ControlHostFunctions();

// The interactive side registers the interfaces of a module as the module
// is installed.
void RegisterModuleInterfaces( const pcl::MetaModule& module );

} // namespace corvane_host
