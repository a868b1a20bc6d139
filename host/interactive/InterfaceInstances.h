#pragma once

#include "core/InstanceStore.h"

#include <string>

namespace pcl
{
class ProcessImplementation;
}

namespace corvane_host
{

class ImageWindow;
class InterfaceWindow;

// What the host does with the instances of an interface window: the new
// instance a person drags out of it or stores, and instances offered to it.
// Every call into the interface goes through the dispatch; what fails is
// reported to the user, and each operation then returns false.

// The interface's new instance (NewProcess), owned by the caller; null when
// the interface made none or failed.
InstancePointer NewInstance( InterfaceWindow& window );

// Stores the interface's new instance as a JSON file.
bool StoreNewInstance( InterfaceWindow& window, const std::string& path );

// Executes the interface's new instance, that very object, on the main view
// of the image window it was dropped on, recorded in the window's processing
// history. An instance that keeps the size of the image it was made on is
// scaled to this one.
bool ApplyNewInstance( InterfaceWindow& window, ImageWindow& target );

// Offers an instance to the interface of its process, as opening an instance
// file does: the interface is launched when it is not the one in dynamic
// mode, validates the instance when it asks to (a refusal is reported with
// its reason) and imports it; refused while an execution runs. True when the
// interface imported it.
bool OfferInstance( const pcl::ProcessImplementation& instance );

} // namespace corvane_host
