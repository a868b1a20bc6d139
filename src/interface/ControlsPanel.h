#pragma once

#include "interface/CorvaneInterface.h"

// The controls panel of the interface window. Its controls come with the
// panel's layout; until then the panel holds nothing.
struct CorvaneInterface::GUIData
{
   explicit GUIData( CorvaneInterface& ) {}
};
