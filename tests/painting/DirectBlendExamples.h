#pragma once

// The direct blend's worked examples, one row each, checked on the blend
// itself and through a real dab.

#include <cstdint>
#include <ostream>

namespace directtest
{

constexpr uint32_t white = 1;
constexpr uint32_t black = 0;

// One worked example of the blend; tolerance 0 means the result is exact.
struct BlendCase
{
   const char* name;
   float softness;
   uint32_t color;
   double w;
   double s;
   double u;
   double expected;
   double tolerance;
};

inline std::ostream& operator<<( std::ostream& out, const BlendCase& c )
{
   return out << c.name;
}

inline constexpr BlendCase blendExamples[] = {
   { "WhiteSoftBlendsAboveCurrent", 0.5f, white, 0.5, 0.2, 0.3, 0.6, 0 },
   { "WhiteHardGainIsCappedAtOne", 0.0f, white, 0.5, 0.2, 0.3, 1.0, 0 },
   { "WhiteGainAboveSoftnessTerm", 0.1f, white, 0.25, 0.2, 0.1, 0.643, 1e-6 },
   { "WhiteNoGainAtOrBelowSoftnessTerm", 0.1f, white, 0.0625, 0.2, 0.1, 0.25, 0 },
   { "WhiteKeepsBrighterCurrent", 0.5f, white, 0.5, 0.5, 0.9, 0.9, 0 },
   { "BlackHardOffset", 0.0f, black, 0.5, 0.8, 0.9, 0.15, 0 },
   { "BlackKeepsDarkerCurrent", 0.5f, black, 0.5, 0.8, 0.3, 0.3, 0 },
   { "BlackNoOffsetAtOrBelowTwiceSoftnessTerm", 0.1f, black, 0.125, 0.8, 0.9, 0.7, 0 },
   { "BlackOffsetAboveTwiceSoftnessTerm", 0.1f, black, 0.25, 0.8, 0.9, 0.438, 1e-6 },
   { "BlackNegativeRaisedToZero", 0.0f, black, 0.5, 0.25, 0.1, 0.0, 0 },
};

} // namespace directtest
