#pragma once

#include "platform/IsoString.h"

// The SVG icon document (128 × 128) of the Corvane process and interface. Both
// hand out shared copies of this one string; nothing modifies it.
extern const pcl::IsoString s_iconSVG;
