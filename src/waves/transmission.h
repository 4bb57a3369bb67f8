// Wave transmission through and over detached breakwaters.
//
// A breakwater lets part of the wave energy through its core and over its
// crest; the ratio of the transmitted to the incident height is its
// transmission coefficient KT. KT is either given per breakwater (TRANDB) or,
// with the variable-KT switch on (KTMETDB), computed during the run from the
// incident wave at the breakwater, the still-water level and the breakwater's
// cross-section by one of three empirical methods.
#pragma once

#include <ostream>

#include "core/state.h"

namespace lotrema {

// The cross-section of one breakwater as the methods see it (metres).
struct BreakwaterSection {
  int method = 0;              // KTMETDB: 1, 2, or any other value (through and over)
  float crest = 0.0f;          // HDB, crest height above the bed
  float width = 0.0f;          // BDB, crest width
  float seaward_slope = 0.0f;  // SSDB, tangent of the seaward face
  float stone = 0.0f;          // D50DB, median armour stone size
  float area = 0.0f;           // cross-section area
};

// The incident wave at a breakwater.
struct WaveAtBreakwater {
  float height = 0.0f;     // Hi, after refraction and shoaling to the breakwater
  float length = 0.0f;     // L, local wave length
  float length0 = 0.0f;    // L0, deep-water wave length
  float freeboard = 0.0f;  // Rc = HDB - total depth (negative: submerged crest)
};

// KT of one breakwater by its method, with the clamps to 0..1.5 and a value of
// exactly 1.0 stored as 0.99. The warnings of the method are written to
// `warnings` as free-form lines, or left out when it is null.
float transmission_coefficient(const BreakwaterSection& b, const WaveAtBreakwater& w,
                               std::ostream* warnings);

// The incident wave at breakwater j: the deep-water wave of the step carried
// with the reference height and direction of its middle cell to the total
// depth (mean tip depth plus the water level in force). Needs the step's
// OMEGA, OMEGA2G and T. Returns false, leaving w unset, when the total depth is
// not positive.
bool wave_at_breakwater(const SimulationState& s, int j, WaveAtBreakwater& w);

// Start-up, when the switch is on: refuses breakwater dimensions a method
// would divide by, and derives the area, depth and middle cell of each
// breakwater and the steps per water level interval.
void setup_transmission(SimulationState& s);

// One evaluation, on every step with waves when the switch is on: recomputes
// KT when a wave event or a water level interval starts, writes it into the
// breakwater's entry of the interval list KTL, and keeps the statistics of
// the final report.
void compute_transmission(SimulationState& s);

}  // namespace lotrema
